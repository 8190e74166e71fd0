// The TELVAN library: the spectral clear-sky model as a C++ API.
//
//   telvan::DataLibrary data = telvan::DataLibrary::open("/usr/share/telvan/data");
//   telvan::Deck deck = telvan::Deck::fromFile("site.inp");
//   telvan::Results r = telvan::run(data, deck);
//   for (const telvan::CaseResult& c : r.cases) std::printf("%g\n", c.broadband.globalTilt);
//
// A DataLibrary is loaded once and is read-only afterwards: any number of
// runs, on any number of threads, may share one.  A Deck is a value; a run
// keeps all its state in its own objects, so several runs may go on at once.
// Figures are those the report prints, before their rounding to the printed
// digits (the single-precision values of the model widened to double).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace telvan {

// ---------------------------------------------------------------- errors

// Every failure of the library.  exitStatus() is what the programs exit
// with for it: 3 for a deck the model refuses, 4 for a file missing,
// unreadable or malformed, or an output that cannot be written.
class Error : public std::runtime_error {
public:
    Error(const std::string& message, int exitStatus) : std::runtime_error(message), exitStatus_(exitStatus) {}
    int exitStatus() const { return exitStatus_; }

private:
    int exitStatus_;
};

// A data file (or the deck file) missing, unreadable or malformed; an output
// file that exists already or cannot be written.  file() and line() are
// those the message names (empty and 0 when it names none); the message
// quotes the value.
class DataError : public Error {
public:
    DataError(const std::string& message, std::string file, std::size_t line)
        : Error(message, 4), file_(std::move(file)), line_(line) {}
    const std::string& file() const { return file_; }
    std::size_t line() const { return line_; }

private:
    std::string file_;
    std::size_t line_;
};

// A deck value the model refuses; card() is the card the message names
// (e.g. "12c"), the message quotes the value.
class DeckError : public Error {
public:
    DeckError(const std::string& message, std::string card) : Error(message, 3), card_(std::move(card)) {}
    const std::string& card() const { return card_; }

private:
    std::string card_;
};

// ---------------------------------------------------------- data library

// The data files of the model (absorption, extraterrestrial spectra, ground
// albedos, photopic response), read from one directory once.
class DataLibrary {
public:
    // Reads every data file of `directory` into memory, checked against the
    // directory's manifest (MANIFEST.sha256) when it has one.  A file the
    // library lacks, or one that differs from the manifest, is not an error
    // here: a run that needs it fails with a DataError naming it (verify()
    // lists them).  A directory that does not exist, a file that cannot be
    // read or a malformed manifest is a DataError.
    static DataLibrary open(const std::filesystem::path& directory);

    // The directory named by $TELVAN_DATA, else share/telvan/data of the
    // installed tree that holds the library (wherever it was moved), else
    // the data installed at the configured prefix, else the data folder of
    // the source tree the library was built from; std::nullopt when none
    // exists.
    static std::optional<std::filesystem::path> defaultDirectory();

    const std::filesystem::path& directory() const;
    // Names of the files the model may read that the directory lacks.
    std::vector<std::string> missing() const;
    // Names of the files loaded.
    std::vector<std::string> files() const;
    // What is wrong with the library, one line each: the files it lacks,
    // and the files that differ from the library's manifest when it has
    // one.  Empty: the library is complete and intact.
    std::vector<std::string> verify() const;
    // The library has a manifest (MANIFEST.sha256) its files were checked against.
    bool hasManifest() const;

    struct State;
    const State& state() const { return *state_; }

private:
    explicit DataLibrary(std::shared_ptr<const State> state) : state_(std::move(state)) {}
    std::shared_ptr<const State> state_;  // shared, immutable
};

// ------------------------------------------------------------------ deck

// An input deck: its text and a name (what messages call the file).  The
// deck is read card by card as the run goes, with the programs' reader and
// checks; validate() reads it through without computing.
class Deck {
public:
    // Reads the file (missing or unreadable: DataError).  The name is the
    // file name; the outputs of `telvan run` are named after its stem.
    static Deck fromFile(const std::filesystem::path& path);
    // `name` is what messages call the deck.
    static Deck fromText(std::string text, std::string name = "TELVAN2.INP");

    const std::string& text() const { return text_; }
    const std::string& name() const { return name_; }

    // Reads every card and record and checks it as a run would, computing
    // no spectrum; returns the number of card-17a records.  A refused value
    // is a DeckError naming the card and the value, a malformed one a
    // DataError naming the line.  Needs the data library for the tables the
    // checks read (albedo files, photopic table).
    int validate(const DataLibrary& data) const;

private:
    Deck(std::string text, std::string name) : text_(std::move(text)), name_(std::move(name)) {}
    std::string text_;
    std::string name_;
};

// --------------------------------------------------------------- results

// Broadband figures of one spectral pass (W m-2 unless said otherwise), as
// the report's blocks print them.  Figures of a block the deck does not ask
// for are 0.
struct Broadband {
    double extraterrestrial = 0;      // on a plane normal to the beam
    double directNormal = 0;
    double beamTransmittance = 0;     // direct normal / extraterrestrial (1)
    double directHorizontal = 0;
    double diffuseHorizontal = 0;
    double globalHorizontal = 0;
    double rayleighDiffuse = 0;       // diffuse horizontal, Rayleigh part
    double aerosolDiffuse = 0;        // diffuse horizontal, aerosol part
    double backscattered = 0;         // diffuse horizontal, backscattered part
    double directTilt = 0;            // tilted plane (tiltMode != 0)
    double diffuseTilt = 0;
    double groundReflected = 0;
    double globalTilt = 0;
    double directCircumsolar = 0;     // direct plus circumsolar (circumsolar radiometer)
    double diffuseMinusCircumsolar = 0;

    // Illuminances (klux) and luminous efficacies (lm/W), illuminanceMode != 0.
    double illuminanceExtraterrestrial = 0, illuminanceDirect = 0, illuminanceDiffuse = 0, illuminanceGlobal = 0,
           illuminanceGlobalTilt = 0, illuminanceDirectCircumsolar = 0, illuminanceDiffuseCircumsolar = 0;
    double efficacyExtraterrestrial = 0, efficacyDirect = 0, efficacyDiffuse = 0, efficacyGlobal = 0,
           efficacyGlobalTilt = 0, efficacyDirectCircumsolar = 0, efficacyDiffuseCircumsolar = 0;
};

// Ultraviolet figures (uvMode 1): bands of the global horizontal spectrum
// (W m-2), the thirteen action-weighted dose rates (effective W m-2, in the
// order of the report), MED per hour and the UV Index.
struct Ultraviolet {
    bool computed = false;
    double uvA315 = 0, uvB315 = 0, uvA320 = 0, uvB320 = 0;
    std::array<double, 13> doseRates{};
    double medPerHour = 0;
    double uvIndex = 0;
};

// Where the sun is for a case (or a time step of a day).
struct Geometry {
    // massMode 3: the date and local standard time of the record (the
    // report prints the day of Universal Time, which may differ).
    bool hasDate = false;
    int year = 0, month = 0, day = 0;
    double hour = 0;        // local standard time, h
    double hourUT = 0;      // Universal Time, h
    double timeZone = 0;    // h, positive east
    double zenith = 0;      // apparent solar zenith angle, degrees
    double azimuth = 0;     // degrees from North, clockwise
    double airMass = 0;     // relative optical mass of the Rayleigh path
    double waterMass = 0, ozoneMass = 0, aerosolMass = 0;
    double declination = 0, radiusVector = 0, equationOfTime = 0, solarTime = 0;  // massMode 3
    double julianDay = 0;
};

// The 32 spectral variables of the catalogue, by code (1..32) as the deck's
// card 12c numbers them; values[code - 1][i] is at wavelengths[i].
inline constexpr std::size_t kCatalogueVariables = 32;
std::string_view catalogueLabel(int code);  // "Extraterr_spectrum" ... "Atmos._reflectance"
std::string_view catalogueUnit(int code);   // "W m-2 nm-1", "cm-2 s-1 nm-1" or "1"

struct Spectra {
    std::vector<double> wavelengths;  // nm, the wavelengths of the pass
    // Each vector holds wavelengths.size() values (single precision, as
    // the spreadsheet holds them, widened); empty for a code that
    // Options::spectraCodes does not name.
    std::array<std::vector<double>, kCatalogueVariables> values;
    const std::vector<double>& variable(int code) const { return values.at(static_cast<std::size_t>(code - 1)); }
};

// One record of the scan file (scanMode 1): the slit centre and the five
// smoothed spectra.
struct ScanRecord {
    double wavelength = 0;  // nm
    double extraterrestrial = 0, directNormal = 0, directCircumsolar = 0, globalHorizontal = 0, globalTilt = 0;
};

// Daily figures of massMode 4 for one day (MJ m-2; UV dose kJ m-2 effective;
// illuminances klux as daylight means).
struct Daily {
    int month = 0;
    double latitude = 0;
    double extraterrestrial = 0, directHorizontal = 0, diffuse = 0, globalHorizontal = 0, globalTilt = 0,
           directNormal = 0, clearness = 0;
    bool hasUv = false;
    double erythemalDose = 0;
    bool hasIlluminance = false;
    double illuminanceDirect = 0, illuminanceDiffuse = 0, illuminanceGlobal = 0, illuminanceTilt = 0,
           illuminanceExtraterrestrial = 0;
};

// One computed spectral pass: a case of card 17a, or one time step of a day
// in massMode 4 (then `step` counts from 1 and `day` indexes Results::days).
struct CaseResult {
    int index = 0;  // 1-based number of the card-17a record
    int step = 0;   // massMode 4: the time step; else 0
    int day = -1;   // massMode 4: the index into Results::days
    Geometry geometry;
    Broadband broadband;
    Ultraviolet ultraviolet;
    std::optional<Spectra> spectra;  // when Options::spectra
    std::vector<ScanRecord> scans;   // scanMode 1
};

// The blocks the deck asks for (which figures of the results are computed).
struct Contents {
    bool tilted = false;       // the tilted-plane figures
    bool circumsolar = false;  // the direct + circumsolar figures
    bool illuminance = false;  // illuminances
    bool efficacy = false;     // luminous efficacies
    bool circumsolarEfficacy = false;
    bool ultraviolet = false;  // uvMode 1
    bool scans = false;        // scanMode 1
    bool daily = false;        // massMode 4
    bool dated = false;        // massMode 3: the cases have a date and time
};

struct Results {
    Contents contents;
    std::vector<CaseResult> cases;  // in deck order
    std::vector<Daily> days;        // massMode 4, in deck order
    int skipped = 0;                // card-17a records whose case was not computed (sun below the horizon etc.)
    int computed = 0;               // spectral passes computed (cases, or time steps in massMode 4)
    int records = 0;                // card-17a records read
    bool interrupted = false;       // the run was stopped before the end of the deck
    // The files written (Options::outputDirectory set); empty otherwise.
    std::vector<std::filesystem::path> files;
};

// ----------------------------------------------------------------- run

struct Options {
    // Also write the report, spreadsheet and scan files, exactly as the
    // programs write them, into this directory (created if absent; the
    // files are created exclusively, as the programs do).  Empty: nothing
    // is written.
    std::filesystem::path outputDirectory;
    // Their base name (NAME.OUT, NAME.EXT, NAME.SCN); empty: the deck's stem.
    std::string outputName;
    // Keep the spectra of all 32 variables of every pass in the results.
    bool spectra = false;
    // With spectra: the catalogue codes (1..32) of the variables to keep;
    // empty keeps all 32.  The vectors of the others stay empty (0.5 MB a
    // case for all 32 variables of 2002 wavelengths).
    std::vector<int> spectraCodes;
    // Keep the results in memory (false: only the files are written).
    bool keepResults = true;
    // Threads that share the cases of the deck (0: one per processor).
    // The files and results are the same whatever the number.
    int jobs = 1;
    // Called on the calling thread after each card-17a record, in deck
    // order, with the passes computed and the records read so far.
    std::function<void(int computed, int read)> progress;
    // Called on the calling thread for each computed pass, in deck order,
    // as soon as its case is complete (in massMode 4 after its day, with
    // the day); with keepResults false the results hold no cases then.
    std::function<void(const Contents&, const CaseResult&, const Daily* day)> onCase;
};

// Runs the deck.  A refused deck is a DeckError, a data or output failure a
// DataError; with files, they keep what was written and end with the
// reason, as the programs' files do.  An interrupted run (see
// requestStop) returns what was complete, with Results::interrupted set.
Results run(const DataLibrary& data, const Deck& deck, const Options& options = {});

// Asks every run in the process to stop at its next safe point (between
// cases, and between the time steps of a monthly-average day); safe to
// call from a signal handler.  The files then end with the stop marker and
// run() returns what was complete, with Results::interrupted.  The request
// stays (later runs stop at once) until clearStop().
void requestStop(int signal);
void clearStop();
// The signal of the stop asked (0: none), and how it is named ("signal SIGINT").
int stopSignal();
std::string stopReason(int signal);

// The library's version ("2.9.2").
std::string_view version();

}  // namespace telvan
