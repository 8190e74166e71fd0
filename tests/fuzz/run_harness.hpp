// Shared by the fuzz targets that run the whole program: one run directory
// per process holding a small data set, a run of the batch program on a
// deck (optionally with one data file replaced), and the checks that every
// run must pass whatever its input:
//
// - the exit status is 0 (normal end), 3 (deck rejected or a fatal deck
//   error) or 4 (input/output failure);
// - a normal end writes nothing on the console;
// - an input/output failure writes one console line naming a file, and
//   every output file that exists ends with the line saying why the run
//   stopped (unless that very file could not be written);
// - a rejected deck ends the report with the error and the abort line, a
//   fatal deck error with its own message;
// - no internal error (an exception that is not a failure of the run).
//
// A failed check prints what was wrong and aborts, which the fuzzer
// reports as a crash.  Every output file is removed after the run and the
// replaced data file is put back.  With TELVAN_FUZZ_VERBOSE set in the
// environment, the exit status and console of every run go to stderr.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace telvan::fuzz {

struct RunOutcome {
    int status = -1;
    std::string console;
};

class RunDirectory {
public:
    // The directory of this process, created with the data set on first use
    // and removed at exit.
    static RunDirectory& instance();

    const std::filesystem::path& path() const { return path_; }

    // Runs TELVAN2.INP = `deck`; when `dataFile` is not empty, that file of
    // the data set holds `content` for this run only.
    RunOutcome run(std::string_view deck, std::string_view dataFile = {}, std::string_view content = {});

    ~RunDirectory();

private:
    RunDirectory();
    std::filesystem::path path_;
};

// A deck that reads every data file of the compact data set and uses each
// of them at every wavelength: severe pollution (every gas column above 0),
// water vapour and ozone, the zonal albedo material `zonalCode`, a tilted
// surface with the local material `localCode`, table and spreadsheet,
// circumsolar correction, Gaussian scans, the photopic curve of
// `illuminanceMode`, UV integrals, and two cases (the second pass replays
// the data files after a rewind).
std::string exercisingDeck(int zonalCode, int localCode, int illuminanceMode);

}  // namespace telvan::fuzz
