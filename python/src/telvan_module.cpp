// The compiled core of the Python package: the C++ library's data library,
// decks and runs, with the results handed to numpy.
//
// A run releases the GIL for as long as the model computes, so that Python
// threads (telvan.timeseries with jobs, a Dask worker's threads) run cases at
// once.  The spectra stay where the library put them: each array returned
// is a read-only view of one variable of one case, and keeps the results
// alive; nothing is copied.
#include <pybind11/functional.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "telvan/telvan.hpp"

namespace py = pybind11;

namespace {

// The broadband figures of a case under the names of the Python layer
// (telvan/_names.py lists them with their units).
struct BroadbandField {
    // Serves as the dict key in broadbandTable, so it must differ from the other keys written
    // there, the ultraviolet ones included: a repeated key would silently replace the earlier
    // column.
    const char* name;
    // A pointer to a member of type double, so that one loop can read any listed figure with ".*".
    // Figures of another type cannot be listed and need a line of their own in the table function.
    double telvan::Broadband::*member;
};

// A row added here is exported by broadbandTable without further code; the order of the rows is
// the order of the keys in the dict.
constexpr BroadbandField kBroadbandFields[] = {
    {"extraterrestrial", &telvan::Broadband::extraterrestrial},
    {"direct_normal", &telvan::Broadband::directNormal},
    {"beam_transmittance", &telvan::Broadband::beamTransmittance},
    {"direct_horizontal", &telvan::Broadband::directHorizontal},
    {"diffuse_horizontal", &telvan::Broadband::diffuseHorizontal},
    {"global_horizontal", &telvan::Broadband::globalHorizontal},
    {"rayleigh_diffuse", &telvan::Broadband::rayleighDiffuse},
    {"aerosol_diffuse", &telvan::Broadband::aerosolDiffuse},
    {"backscattered_diffuse", &telvan::Broadband::backscattered},
    {"direct_tilt", &telvan::Broadband::directTilt},
    {"diffuse_tilt", &telvan::Broadband::diffuseTilt},
    {"ground_reflected", &telvan::Broadband::groundReflected},
    {"global_tilt", &telvan::Broadband::globalTilt},
    {"direct_circumsolar", &telvan::Broadband::directCircumsolar},
    {"diffuse_minus_circumsolar", &telvan::Broadband::diffuseMinusCircumsolar},
    {"illuminance_extraterrestrial", &telvan::Broadband::illuminanceExtraterrestrial},
    {"illuminance_direct", &telvan::Broadband::illuminanceDirect},
    {"illuminance_diffuse", &telvan::Broadband::illuminanceDiffuse},
    {"illuminance_global", &telvan::Broadband::illuminanceGlobal},
    {"illuminance_global_tilt", &telvan::Broadband::illuminanceGlobalTilt},
    {"illuminance_direct_circumsolar", &telvan::Broadband::illuminanceDirectCircumsolar},
    {"illuminance_diffuse_circumsolar", &telvan::Broadband::illuminanceDiffuseCircumsolar},
    {"efficacy_extraterrestrial", &telvan::Broadband::efficacyExtraterrestrial},
    {"efficacy_direct", &telvan::Broadband::efficacyDirect},
    {"efficacy_diffuse", &telvan::Broadband::efficacyDiffuse},
    {"efficacy_global", &telvan::Broadband::efficacyGlobal},
    {"efficacy_global_tilt", &telvan::Broadband::efficacyGlobalTilt},
    {"efficacy_direct_circumsolar", &telvan::Broadband::efficacyDirectCircumsolar},
    {"efficacy_diffuse_circumsolar", &telvan::Broadband::efficacyDiffuseCircumsolar},
};

// Matched by position with ultraviolet.doseRates: name k labels doseRates[k], so "dna_damage" is
// entry 4. Reordering the names without the rates would mislabel columns with no error.
constexpr const char* kDoseRateNames[] = {
    "erythemal_cie",     "erythemal_green_1974",   "erythemal_green_1975", "erythemal_diffey_bjorn",
    "dna_damage",        "photosynthesis_inhibition", "acgih_safety",      "biological_action",
    "higher_plants",     "immunosuppression",      "dna_protein_crosslinks", "skin_cancer_humans",
    "skin_cancer_mice"};

// The same name-and-member pairing for the solar geometry. The date parts and the date flag are
// not doubles, so caseTable writes them one by one.
struct GeometryField {
    const char* name;
    double telvan::Geometry::*member;
};

// These keys share a dict with "record", "step", "day", "year" and the other integer columns of
// caseTable, so a new name must not repeat one of those.
constexpr GeometryField kGeometryFields[] = {
    {"hour", &telvan::Geometry::hour},
    {"time_zone", &telvan::Geometry::timeZone},
    {"zenith", &telvan::Geometry::zenith},
    {"azimuth", &telvan::Geometry::azimuth},
    {"air_mass", &telvan::Geometry::airMass},
    {"water_mass", &telvan::Geometry::waterMass},
    {"ozone_mass", &telvan::Geometry::ozoneMass},
    {"aerosol_mass", &telvan::Geometry::aerosolMass},
    {"declination", &telvan::Geometry::declination},
    {"radius_vector", &telvan::Geometry::radiusVector},
    {"equation_of_time", &telvan::Geometry::equationOfTime},
    {"solar_time", &telvan::Geometry::solarTime},
};

// The same pairing for the daily figures, read from results.days and not from the cases.
struct DailyField {
    const char* name;
    double telvan::Daily::*member;
};

// The month and the two flags of a day are missing from this list because they are not doubles;
// dailyTable adds them itself.
constexpr DailyField kDailyFields[] = {
    {"latitude", &telvan::Daily::latitude},
    {"extraterrestrial", &telvan::Daily::extraterrestrial},
    {"direct_horizontal", &telvan::Daily::directHorizontal},
    {"diffuse", &telvan::Daily::diffuse},
    {"global_horizontal", &telvan::Daily::globalHorizontal},
    {"global_tilt", &telvan::Daily::globalTilt},
    {"direct_normal", &telvan::Daily::directNormal},
    {"clearness", &telvan::Daily::clearness},
    {"erythemal_dose", &telvan::Daily::erythemalDose},
    {"illuminance_direct", &telvan::Daily::illuminanceDirect},
    {"illuminance_diffuse", &telvan::Daily::illuminanceDiffuse},
    {"illuminance_global", &telvan::Daily::illuminanceGlobal},
    {"illuminance_tilt", &telvan::Daily::illuminanceTilt},
    {"illuminance_extraterrestrial", &telvan::Daily::illuminanceExtraterrestrial},
};

// A column of one figure over the cases (a copy: one double per case).
template <class Get>
py::array_t<double> column(std::size_t count, Get get) {
    // The new array is not initialised, so the loop below has to write each of its elements. A
    // count of 0 gives an empty array, not an error.
    py::array_t<double> out(static_cast<py::ssize_t>(count));
    double* p = out.mutable_data();
    for (std::size_t i = 0; i < count; ++i) p[i] = get(i);
    return out;
}

// The integer counterpart of column. Flags go through it too, as 0 or 1, so a Python caller gets
// an integer array and must convert it before using it as a boolean mask.
template <class Get>
py::array_t<int> intColumn(std::size_t count, Get get) {
    py::array_t<int> out(static_cast<py::ssize_t>(count));
    int* p = out.mutable_data();
    for (std::size_t i = 0; i < count; ++i) p[i] = get(i);
    return out;
}

// A read-only view of a vector owned by `owner` (which the array keeps alive).
py::array_t<double> view(const std::vector<double>& values, py::handle owner) {
    // Passing an owner as the base makes pybind11 wrap the vector's memory; without a base it
    // would copy the data. The array holds a reference to the owner, but the vector must also
    // never be resized or reassigned while a view exists, since the pointer is taken once.
    py::array_t<double> out({static_cast<py::ssize_t>(values.size())}, {static_cast<py::ssize_t>(sizeof(double))},
                            values.data(), owner);
    // pybind11 marks an array over foreign memory as writable, so the flag is cleared through
    // numpy. Otherwise an assignment in Python would change the stored results for each later
    // reader.
    out.attr("setflags")(py::arg("write") = false);
    return out;
}

// What Python holds after a run. The arrays made by view point into its vectors, so the results
// have to stay unchanged once runDeck has returned them.
struct RunResults {
    telvan::Results results;
    // Records what the caller asked for in runDeck. It does not prove that a given case has its
    // spectra; spectraOf tests the case itself.
    bool spectra = false;

    // The bounds check shared by the per-case accessors: with 3 cases, index 3 raises IndexError.
    // Negative indices do not count from the end as in Python, because pybind11 refuses to convert
    // them to size_t.
    const telvan::CaseResult& at(std::size_t i) const {
        if (i >= results.cases.size()) throw py::index_error("case index out of range");
        return results.cases[i];
    }
};

// Builds columns of equal length with one row per case. Row i is the case that scans, wavelengths
// and spectrum reach with index i.
py::dict caseTable(const RunResults& r) {
    const auto& cases = r.results.cases;
    const std::size_t n = cases.size();
    py::dict out;
    out["record"] = intColumn(n, [&](std::size_t i) { return cases[i].index; });
    out["step"] = intColumn(n, [&](std::size_t i) { return cases[i].step; });
    out["day"] = intColumn(n, [&](std::size_t i) { return cases[i].day; });
    // The year, month and day_of_month columns are filled for each case whatever this flag says,
    // so a reader needs the flag to tell which rows carry a date.
    out["has_date"] = intColumn(n, [&](std::size_t i) { return cases[i].geometry.hasDate ? 1 : 0; });
    out["year"] = intColumn(n, [&](std::size_t i) { return cases[i].geometry.year; });
    out["month"] = intColumn(n, [&](std::size_t i) { return cases[i].geometry.month; });
    // Taken from the geometry, unlike "day" above, which comes from the case itself; the longer
    // key keeps the two apart in the dict.
    out["day_of_month"] = intColumn(n, [&](std::size_t i) { return cases[i].geometry.day; });
    for (const GeometryField& f : kGeometryFields)
        out[f.name] = column(n, [&](std::size_t i) { return cases[i].geometry.*f.member; });
    return out;
}

// Rows follow the cases in the same order as caseTable, so the two tables can be joined by
// position.
py::dict broadbandTable(const RunResults& r) {
    const auto& cases = r.results.cases;
    const std::size_t n = cases.size();
    py::dict out;
    for (const BroadbandField& f : kBroadbandFields)
        out[f.name] = column(n, [&](std::size_t i) { return cases[i].broadband.*f.member; });
    // The ultraviolet columns below are present even when no case computed them, which keeps the
    // set of keys the same for each run; this flag tells row by row whether the figures were
    // computed.
    out["uv_computed"] = intColumn(n, [&](std::size_t i) { return cases[i].ultraviolet.computed ? 1 : 0; });
    out["uva_315"] = column(n, [&](std::size_t i) { return cases[i].ultraviolet.uvA315; });
    out["uvb_315"] = column(n, [&](std::size_t i) { return cases[i].ultraviolet.uvB315; });
    out["uva_320"] = column(n, [&](std::size_t i) { return cases[i].ultraviolet.uvA320; });
    out["uvb_320"] = column(n, [&](std::size_t i) { return cases[i].ultraviolet.uvB320; });
    // The names set the loop's length, so doseRates must have at least as many entries as
    // kDoseRateNames.
    for (std::size_t k = 0; k < std::size(kDoseRateNames); ++k)
        out[kDoseRateNames[k]] = column(n, [&](std::size_t i) { return cases[i].ultraviolet.doseRates[k]; });
    out["med_per_hour"] = column(n, [&](std::size_t i) { return cases[i].ultraviolet.medPerHour; });
    out["uv_index"] = column(n, [&](std::size_t i) { return cases[i].ultraviolet.uvIndex; });
    return out;
}

// One row per entry of results.days. That length is independent of the number of cases, so these
// columns cannot be lined up with those of caseTable.
py::dict dailyTable(const RunResults& r) {
    const auto& days = r.results.days;
    const std::size_t n = days.size();
    py::dict out;
    out["month"] = intColumn(n, [&](std::size_t i) { return days[i].month; });
    for (const DailyField& f : kDailyFields)
        out[f.name] = column(n, [&](std::size_t i) { return days[i].*f.member; });
    out["has_uv"] = intColumn(n, [&](std::size_t i) { return days[i].hasUv ? 1 : 0; });
    out["has_illuminance"] = intColumn(n, [&](std::size_t i) { return days[i].hasIlluminance ? 1 : 0; });
    return out;
}

// Copies the scan records of one case into an array of shape (records, 6). A bad index raises
// before anything is allocated, and a case without scan records gives shape (0, 6).
py::array_t<double> scanTable(const RunResults& r, std::size_t i) {
    const auto& scans = r.at(i).scans;
    py::array_t<double> out({static_cast<py::ssize_t>(scans.size()), py::ssize_t{6}});
    // The unchecked accessor skips bounds tests, so the loops must stay within the shape given
    // above.
    auto w = out.mutable_unchecked<2>();
    for (std::size_t k = 0; k < scans.size(); ++k) {
        const telvan::ScanRecord& s = scans[k];
        // Callers know these columns by position only, wavelength first. Another column means
        // changing the 6 in the shape, in this array and in the inner loop together.
        const std::array<double, 6> row{s.wavelength, s.extraterrestrial, s.directNormal, s.directCircumsolar,
                                        s.globalHorizontal, s.globalTilt};
        for (py::ssize_t j = 0; j < 6; ++j) w(static_cast<py::ssize_t>(k), j) = row[static_cast<std::size_t>(j)];
    }
    return out;
}

// Separates two failures: an index outside the cases raises IndexError through at, a case without
// spectra raises ValueError. The reference points into r and is valid only as long as r lives.
const telvan::Spectra& spectraOf(const RunResults& r, std::size_t i) {
    const auto& c = r.at(i);
    if (!c.spectra) throw py::value_error("the run kept no spectra (run it with spectra=True)");
    return *c.spectra;
}

// Runs a deck given as text; the GIL is released while the model computes.
std::shared_ptr<RunResults> runDeck(const telvan::DataLibrary& data, std::string text, std::string name, int jobs,
                                    bool spectra, std::vector<int> codes, std::string outputDirectory,
                                    std::string outputName, py::object progress) {
    // A shared_ptr because that is the holder of the bound class: pybind11 takes over this very
    // object and the results are not copied on return.
    auto out = std::make_shared<RunResults>();
    out->spectra = spectra;
    telvan::Options options;
    options.jobs = jobs;
    options.spectra = spectra;
    options.spectraCodes = std::move(codes);
    options.outputDirectory = outputDirectory;
    options.outputName = std::move(outputName);
    // Carries the first exception of the Python callback past the model's own code; empty means
    // that the callback has not failed.
    std::shared_ptr<py::error_already_set> progressError;
    if (!progress.is_none()) {
        // Called on this thread, between cases: take the GIL for the call.
        options.progress = [&progress, &progressError](int done, int read) {
            // After a failure the callback is not called again, but nothing tells the model to
            // stop: the exception reaches Python only once the run has returned.
            if (progressError) return;
            // Taken outside the try block so that the handler, which also deals with a Python
            // exception object, still holds the GIL.
            py::gil_scoped_acquire gil;
            try {
                progress(done, read);
            } catch (py::error_already_set& e) {
                progressError = std::make_shared<py::error_already_set>(std::move(e));
            }
        };
    }
    const telvan::Deck deck = telvan::Deck::fromText(std::move(text), std::move(name));
    {
        // The run only reads the deck, the library and the options: no Python object.
        py::gil_scoped_release released;
        // Leaving this block takes the GIL back, also when run throws, so the error is translated
        // and the locals are destroyed with it held.
        out->results = telvan::run(data, deck, options);
    }
    // Raises the callback's own exception in the caller and drops the finished results. It has to
    // come after the block above, because copying a Python exception needs the GIL.
    if (progressError) throw *progressError;
    return out;
}

}  // namespace

// The classes are registered before run, so that the signature pybind11 generates for run shows
// their Python names.
PYBIND11_MODULE(_telvan, m) {
    m.doc() = "TELVAN spectral clear-sky model: the compiled core of the telvan package";

    // The library's failures as Python's: a data or deck-file problem is an
    // OSError (the message names the file and the line), a value the model
    // refuses a ValueError (the message names the card and the value).
    py::register_exception_translator([](std::exception_ptr p) {
        // The general telvan::Error is caught last, since in first place it would also take types
        // derived from it. An exception of another type leaves this function, and pybind11 offers
        // it to the next translator.
        try {
            if (p) std::rethrow_exception(p);
        } catch (const telvan::DataError& e) {
            PyErr_SetString(PyExc_OSError, e.what());
        } catch (const telvan::DeckError& e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        } catch (const telvan::Error& e) {
            PyErr_SetString(PyExc_RuntimeError, e.what());
        }
    });

    m.def("version", [] { return std::string(telvan::version()); });
    // Returns None when the library finds no directory, hence the py::object return type.
    m.def("default_data_directory", []() -> py::object {
        auto dir = telvan::DataLibrary::defaultDirectory();
        if (!dir) return py::none();
        return py::str(dir->string());
    });
    m.def("catalogue_labels", [] {
        std::vector<std::string> labels;
        // Codes start at 1 and list positions at 0, so the label of code 5 is at index 4.
        for (int code = 1; code <= static_cast<int>(telvan::kCatalogueVariables); ++code)
            labels.emplace_back(telvan::catalogueLabel(code));
        return labels;
    });

    py::class_<telvan::DataLibrary>(m, "DataLibrary")
        .def(py::init([](const std::string& directory) {
                 // Opening needs no Python object, as the path is already a C++ string; other
                 // Python threads can run in the meantime.
                 py::gil_scoped_release released;
                 return telvan::DataLibrary::open(directory);
             }),
             py::arg("directory"))
        .def_property_readonly("directory", [](const telvan::DataLibrary& d) { return d.directory().string(); })
        .def("missing", &telvan::DataLibrary::missing)
        .def("files", &telvan::DataLibrary::files);

    py::class_<RunResults, std::shared_ptr<RunResults>>(m, "RunResults")
        .def_property_readonly("count", [](const RunResults& r) { return r.results.cases.size(); })
        .def_property_readonly("skipped", [](const RunResults& r) { return r.results.skipped; })
        .def_property_readonly("has_spectra", [](const RunResults& r) { return r.spectra; })
        .def_property_readonly("files",
                               [](const RunResults& r) {
                                   // The list is built anew at each access, so changing it in
                                   // Python leaves the results untouched.
                                   std::vector<std::string> files;
                                   for (const auto& f : r.results.files) files.push_back(f.string());
                                   return files;
                               })
        .def("cases", &caseTable)
        .def("broadband", &broadbandTable)
        .def("days", &dailyTable)
        .def("scans", &scanTable)
        .def("wavelengths",
             [](py::object self, std::size_t i) {
                 // Takes self as a Python object because view needs it as the array's base. The
                 // cast yields a reference to the same RunResults, not a copy, so the memory
                 // viewed belongs to self.
                 return view(spectraOf(self.cast<const RunResults&>(), i).wavelengths, self);
             })
        .def("spectrum",
             [](py::object self, std::size_t i, int code) {
                 // Checked before the code is used to select a variable. The message spells out
                 // the upper bound as 32 and has to change along with the constant.
                 if (code < 1 || code > static_cast<int>(telvan::kCatalogueVariables))
                     throw py::value_error("code must be within [1, 32]; got " + std::to_string(code));
                 const telvan::Spectra& s = spectraOf(self.cast<const RunResults&>(), i);
                 // A spectrum counts as kept when it has one value per wavelength; an empty vector
                 // beside a filled wavelength grid is refused here. What is returned therefore
                 // matches the wavelengths array in length.
                 if (s.variable(code).size() != s.wavelengths.size())
                     throw py::value_error("the run kept no spectrum of code " + std::to_string(code));
                 return view(s.variable(code), self);
             });

    // The caller's reference to data lasts for the whole call, so the library cannot be collected
    // while the GIL is released. The progress callable receives two integers, done and read.
    m.def("run", &runDeck, py::arg("data"), py::arg("text"), py::arg("name") = "TELVAN2.INP", py::arg("jobs") = 1,
          py::arg("spectra") = false, py::arg("codes") = std::vector<int>{}, py::arg("output_directory") = "",
          py::arg("output_name") = "",
          py::arg("progress") = py::none(),
          "Runs a deck given as text; returns its results.  The GIL is released while the model computes.");
}
