/*
 * Writes the results of a run as comma-separated text with CR LF line ends, one row per case.
 * `header` and `add` walk through the same column groups under the same Contents flags, so a
 * change to one needs the same change in the other. The first `add` writes the header from its own
 * flags, and later calls must pass equal ones to stay under it. At the end, `close` finishes the
 * file, `stop` ends it with a line giving the reason, and `discard` deletes it.
 */
#include "output/results_table.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "io/io_failure.hpp"

namespace telvan {

namespace {

// Must keep the order and number of `Ultraviolet::doseRates`, which `add` writes in a plain loop;
// a name moved here would stand over the wrong column.
constexpr const char* kDoseNames[13] = {
    "erythema_cie",  "erythema_green_1974", "erythema_green_1975", "erythema_diffey_bjorn", "dna_damage",
    "photosynthesis_inhibition", "acgih_safety", "biological_action", "higher_plants", "immunosuppression",
    "dna_protein_crosslinks", "skin_cancer_humans", "skin_cancer_mice",
};

// The shortest text that reads back as the value: of the single-precision
// value where the figure is one (most are), of the double otherwise.
void number(std::string& row, double v) {
    char text[32];
    std::to_chars_result r;
    const float f = static_cast<float>(v);
    // The float nearest 0.1, held in a double, would print as 0.10000000149011612; as a float it
    // prints as 0.1. NaN and infinities take the double branch and print as words such as nan or
    // inf.
    if (std::isfinite(v) && static_cast<double>(f) == v) {
        r = std::to_chars(text, text + sizeof text, f);
    } else {
        r = std::to_chars(text, text + sizeof text, v);
    }
    // Each value brings its own comma in front, so the row must already hold its first field, the
    // case index.
    row.push_back(',');
    row.append(text, r.ptr);
}

// ISO 8601 local standard time with its offset from UT, to the second;
// empty when the hour is outside 0 to 24.
std::string dateTime(const Geometry& g) {
    // The negated test also catches NaN. `add` writes the comma all the same, so an empty date
    // keeps the later columns in place.
    if (!(g.hour >= 0 && g.hour < 24)) return "";
    long seconds = std::lround(g.hour * 3600.0);
    // 23.9999 h rounds to 86400 s, which would print as 24:00:00; the cap makes it 23:59:59 of the
    // same date.
    if (seconds >= 86400) seconds = 86399;
    // Counted in minutes to keep half-hour zones: -3.5 h gives -210, printed as -03:30. The sign
    // is printed apart, since division and remainder would each carry it.
    const long zone = std::lround(g.timeZone * 60.0);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02ld:%02ld:%02ld%c%02ld:%02ld", g.year, g.month, g.day, seconds / 3600,
                  seconds / 60 % 60, seconds % 60, zone < 0 ? '-' : '+', std::labs(zone) / 60, std::labs(zone) % 60);
    return text;
}

}  // namespace

std::string ResultsTable::header(const Contents& c) {
    std::string h = "case";
    auto col = [&h](const std::string& name, const char* unit) { h += "," + name + " [" + unit + "]"; };
    if (c.daily) h += ",day,month,step";
    if (c.dated) h += ",date_time";
    col("zenith", "deg");
    col("azimuth", "deg");
    col("air_mass", "1");
    for (const char* n : {"extraterrestrial", "direct_normal"}) col(n, "W/m2");
    col("beam_transmittance", "1");
    for (const char* n : {"direct_horizontal", "diffuse_horizontal", "global_horizontal", "rayleigh_diffuse",
                          "aerosol_diffuse", "backscattered_diffuse"}) {
        col(n, "W/m2");
    }
    if (c.tilted) {
        for (const char* n : {"direct_tilt", "diffuse_tilt", "ground_reflected", "global_tilt"}) col(n, "W/m2");
    }
    if (c.circumsolar) {
        for (const char* n : {"direct_circumsolar", "diffuse_minus_circumsolar"}) col(n, "W/m2");
    }
    if (c.illuminance) {
        for (const char* n : {"illuminance_extraterrestrial", "illuminance_direct", "illuminance_diffuse",
                              "illuminance_global", "illuminance_global_tilt"}) {
            col(n, "klux");
        }
        // The circumsolar illuminances need both flags, while the efficacies below have flags of
        // their own and do not depend on this block.
        if (c.circumsolar) {
            for (const char* n : {"illuminance_direct_circumsolar", "illuminance_diffuse_circumsolar"}) col(n, "klux");
        }
    }
    if (c.efficacy) {
        for (const char* n : {"efficacy_extraterrestrial", "efficacy_direct", "efficacy_diffuse", "efficacy_global",
                              "efficacy_global_tilt"}) {
            col(n, "lm/W");
        }
    }
    if (c.circumsolarEfficacy) {
        for (const char* n : {"efficacy_direct_circumsolar", "efficacy_diffuse_circumsolar"}) col(n, "lm/W");
    }
    if (c.ultraviolet) {
        for (const char* n : {"uva_315", "uvb_315", "uva_320", "uvb_320"}) col(n, "W/m2");
        for (const char* n : kDoseNames) col(std::string("dose_rate_") + n, "W/m2 effective");
        col("erythemal_rate", "MED/h");
        col("uv_index", "1");
    }
    if (c.daily) {
        for (const char* n : {"day_extraterrestrial", "day_direct_horizontal", "day_diffuse", "day_global_horizontal",
                              "day_global_tilt", "day_direct_normal"}) {
            col(n, "MJ/m2");
        }
        col("day_clearness", "1");
        if (c.ultraviolet) col("day_erythemal_dose", "kJ/m2 effective");
        if (c.illuminance) {
            for (const char* n : {"day_illuminance_direct", "day_illuminance_diffuse", "day_illuminance_global",
                                  "day_illuminance_tilt", "day_illuminance_extraterrestrial"}) {
                col(n, "klux");
            }
        }
    }
    return h;
}

ResultsTable::ResultsTable(const std::filesystem::path& path, std::string name) : path_(path) {
    try {
        file_.create(path, std::move(name));
    } catch (const InputOutputFailure& e) {
        // `name` has been moved from by now, so the error takes the name from `file_`.
        throw DataError(e.what(), file_.name(), 0);
    }
}

void ResultsTable::discard() {
    file_.dropText();
    try {
        // Closed before it is removed, since Windows commonly refuses to delete an open file. A
        // failed close is dropped so that the removal is still tried, and the error code keeps
        // remove from throwing on a file system error.
        file_.close();
    } catch (const std::exception&) {
    }
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

void ResultsTable::add(const Contents& c, const CaseResult& r, const Daily* day) {
    std::string row;
    if (!headerWritten_) {
        // The header shares the string of the first row, so both go out in one append.
        row = header(c) + "\r\n";
        headerWritten_ = true;
    }
    const Geometry& g = r.geometry;
    const Broadband& b = r.broadband;
    row += std::to_string(r.index);
    if (c.daily) {
        // `day` counts from 0 in the result and from 1 in the table.
        for (const int v : {r.day + 1, g.month, r.step}) {
            row += ',';
            row += std::to_string(v);
        }
    }
    if (c.dated) {
        row += ',';
        row += dateTime(g);
    }
    for (const double v : {g.zenith, g.azimuth, g.airMass, b.extraterrestrial, b.directNormal, b.beamTransmittance,
                           b.directHorizontal, b.diffuseHorizontal, b.globalHorizontal, b.rayleighDiffuse,
                           b.aerosolDiffuse, b.backscattered}) {
        number(row, v);
    }
    if (c.tilted) {
        for (const double v : {b.directTilt, b.diffuseTilt, b.groundReflected, b.globalTilt}) number(row, v);
    }
    if (c.circumsolar) {
        for (const double v : {b.directCircumsolar, b.diffuseMinusCircumsolar}) number(row, v);
    }
    if (c.illuminance) {
        for (const double v : {b.illuminanceExtraterrestrial, b.illuminanceDirect, b.illuminanceDiffuse,
                               b.illuminanceGlobal, b.illuminanceGlobalTilt}) {
            number(row, v);
        }
        if (c.circumsolar) {
            for (const double v : {b.illuminanceDirectCircumsolar, b.illuminanceDiffuseCircumsolar}) number(row, v);
        }
    }
    if (c.efficacy) {
        for (const double v : {b.efficacyExtraterrestrial, b.efficacyDirect, b.efficacyDiffuse, b.efficacyGlobal,
                               b.efficacyGlobalTilt}) {
            number(row, v);
        }
    }
    if (c.circumsolarEfficacy) {
        for (const double v : {b.efficacyDirectCircumsolar, b.efficacyDiffuseCircumsolar}) number(row, v);
    }
    if (c.ultraviolet) {
        const Ultraviolet& u = r.ultraviolet;
        for (const double v : {u.uvA315, u.uvB315, u.uvA320, u.uvB320}) number(row, v);
        for (const double v : u.doseRates) number(row, v);
        number(row, u.medPerHour);
        number(row, u.uvIndex);
    }
    if (c.daily) {
        // Without day totals the row takes a default Daily, so that it still has as many fields as
        // the header.
        const Daily d = day != nullptr ? *day : Daily{};
        for (const double v : {d.extraterrestrial, d.directHorizontal, d.diffuse, d.globalHorizontal, d.globalTilt,
                               d.directNormal, d.clearness}) {
            number(row, v);
        }
        if (c.ultraviolet) number(row, d.erythemalDose);
        if (c.illuminance) {
            for (const double v : {d.illuminanceDirect, d.illuminanceDiffuse, d.illuminanceGlobal, d.illuminanceTilt,
                                   d.illuminanceExtraterrestrial}) {
                number(row, v);
            }
        }
    }
    row += "\r\n";
    file_.append(row);
    // Reached only if the append did not throw, so a failed row is not counted.
    ++rows_;
}

void ResultsTable::close(const Contents& c) {
    // A run without any case still gets a file with its header line.
    if (!headerWritten_) file_.append(header(c) + "\r\n");
    headerWritten_ = true;
    file_.close();
}

void ResultsTable::stop(const std::string& reason) {
    if (!file_.isOpen()) return;
    // `reason` must be a single line, because the # mark stands only at its start. No header is
    // added here: a run stopped before its first case has this line alone.
    file_.append("# RUN STOPPED: " + reason + "\r\n");
    try {
        file_.close();
    } catch (const std::exception&) {
    }
}

}  // namespace telvan
