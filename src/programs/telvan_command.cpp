// telvan: the command.  Runs a deck from anywhere on a data library found
// by itself, writes the report, spreadsheet and scan files and a results
// table, spreads the cases over threads and shows its progress.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/process_stop.hpp"
#include "output/results_table.hpp"
#include "telvan/telvan.hpp"

namespace fs = std::filesystem;

namespace {

// One of the statuses listed at the end of kHelp. The bare 4 returned by runCommand and checkData
// and the 128 + signal belong to the same list, so a change to one of them has to reach the help
// text too.
constexpr int kExitUsage = 2;

// main prints this text unchanged. The option names, the default directory and the order of the
// data search are restated here by hand, so they must be kept in step with runCommand,
// newDirectoryBeside and findData.
const char* const kHelp = R"(telvan: spectral clear-sky solar radiation, 280 to 4000 nm

usage:
  telvan run DECK [--data DIR] [--out DIR] [--name NAME] [--jobs N] [--progress | --quiet]
  telvan check-data [DIR]
  telvan --help
  telvan --version

telvan run reads the deck DECK and writes, into the output directory,
  NAME.OUT   the report
  NAME.EXT   the spreadsheet (print modes 2 and 3)
  NAME.SCN   the smoothed scans (scan mode 1)
  NAME.csv   the results table: one row per case (per time step and day in
             mass mode 4), the units in the header
NAME is the deck's file name without its extension.  Files are created new:
an existing file is never overwritten.

options:
  --data DIR   the data library (default: $TELVAN_DATA, else the library
               installed with the command)
  --out DIR    the output directory (default: a new directory DECK-results
               beside the deck; -2, -3 ... when it exists)
  --name NAME  the base name of the output files
  --jobs N     threads sharing the cases (default: one per processor); the
               files are the same whatever N
  --progress   show cases done, rate and time left on standard error (the
               default when standard error is a terminal)
  --quiet      show nothing but errors

telvan check-data verifies a data library (default: the one telvan run
would use) and lists the files it lacks.

exit status: 0 done; 2 bad command line; 3 deck refused; 4 file missing,
malformed or not writable; 128 + N stopped by signal N (the files end with
the reason).

example:
  telvan run examples/reference-am15.inp --out /tmp/am15
)";

// The data library beside the command (an installed tree moved elsewhere).
std::optional<fs::path> dataBesideCommand() {
    // Every failure here means only that there is no such library: both calls take an error code
    // instead of throwing, and the search in findData goes on. The two parent_path steps drop the
    // file name and its directory, so /opt/t/bin/telvan leads to /opt/t/share/telvan/data.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const fs::path data = exe.parent_path().parent_path() / "share" / "telvan" / "data";
    if (fs::is_directory(data, ec)) return data;
    return std::nullopt;
}

// The first source that applies wins: the option, the environment, the tree around the command,
// then the library's own default. A directory given by option or environment is returned without a
// look at the disk, so a mistyped one does not fall through to another library. An empty
// TELVAN_DATA counts as unset.
std::optional<fs::path> findData(const std::optional<fs::path>& given) {
    if (given) return given;
    if (const char* env = std::getenv("TELVAN_DATA"); env != nullptr && *env != '\0') return fs::path(env);
    if (auto beside = dataBesideCommand()) return beside;
    return telvan::DataLibrary::defaultDirectory();
}

// Returns the status as well as printing, so that a caller can refuse the command line with a
// single return statement.
int usage(const std::string& message) {
    std::fprintf(stderr, "telvan: %s\n(telvan --help shows the usage)\n", message.c_str());
    return kExitUsage;
}

// The first directory DECK-results, DECK-results-2, ... that does not exist.
fs::path newDirectoryBeside(const fs::path& deck) {
    // The parent path is empty for a deck named without a directory, and the result is then
    // relative to the current directory. For runs/a.inp the names tried are runs/a-results,
    // runs/a-results-2, runs/a-results-3 and so on. Nothing is created here; runCommand does that
    // later.
    const fs::path base = deck.parent_path() / (deck.stem().string() + "-results");
    std::error_code ec;
    if (!fs::exists(base, ec)) return base;
    for (int i = 2;; ++i) {
        fs::path p = base;
        p += "-" + std::to_string(i);
        if (!fs::exists(p, ec)) return p;
    }
}

// Shows the two largest units that matter: 125 seconds give "2 min 05 s" and 3725 give "1 h 02
// min".
std::string duration(double seconds) {
    char text[32];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.0f s", seconds);
    } else if (seconds < 3600) {
        // The second field is padded to two digits so that the text keeps its width as the time
        // runs down.
        std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(seconds) / 60, static_cast<int>(seconds) % 60);
    } else {
        std::snprintf(text, sizeof text, "%d h %02d min", static_cast<int>(seconds) / 3600, static_cast<int>(seconds) / 60 % 60);
    }
    return text;
}

// A single line on standard error, rewritten in place. update draws it and end closes it with a
// newline; end must come before any other message on standard error, or that message would
// continue the progress line.
class Progress {
public:
    Progress(bool shown, int total) : shown_(shown), total_(total), start_(Clock::now()), last_(start_) {}
    void update(int read) {
        if (!shown_) return;
        const auto now = Clock::now();
        // At most one redraw in 200 ms, counted from the start, so a very short run shows just its
        // last state. The final count passes whatever the interval.
        if (now - last_ < std::chrono::milliseconds(200) && read != total_) return;
        last_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        const double rate = elapsed > 0 ? read / elapsed : 0;
        // The time left assumes the mean rate so far: 50 of 200 cases after 10 s make 5 cases/s,
        // and the other 150 need 30 s. With a total of 0 no estimate is given.
        std::string left = rate > 0 && total_ > 0 ? duration((total_ - read) / rate) + " left" : "";
        // The carriage return goes back to the start of the line without clearing it; the trailing
        // blanks cover the tail of a slightly longer previous text.
        std::fprintf(stderr, "\r%d/%d cases  %.0f cases/s  %s   ", read, total_, rate, left.c_str());
        std::fflush(stderr);
        dirty_ = true;
    }
    void end() {
        // Without a drawn line there is nothing to close, and clearing the flag makes a second
        // call harmless.
        if (dirty_) std::fputc('\n', stderr);
        dirty_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool shown_;
    int total_;
    // Members are initialised in the order of declaration, so start_ has to stay ahead of last_,
    // which copies it.
    Clock::time_point start_, last_;
    bool dirty_ = false;
};

// Parses the arguments completely before touching the disk, then finds the data, opens library and
// deck, creates the directory and runs. Errors of type telvan::Error end in the outer handler,
// which turns them into a message and an exit status.
int runCommand(const std::vector<std::string>& args) {
    std::optional<fs::path> deckPath, dataDir, outDir;
    std::string name;
    int jobs = 0;
    int progressMode = -1;  // -1: when stderr is a terminal
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* option) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            (void)option;
            // Advances the loop's own index, so that the value is not examined again as an option
            // or as the deck.
            return args[++i];
        };
        if (a == "--data" || a == "--out" || a == "--jobs" || a == "--name") {
            const auto v = value(a.c_str());
            if (!v) return usage(a + " needs a value");
            if (a == "--data") dataDir = fs::path(*v);
            if (a == "--out") outDir = fs::path(*v);
            if (a == "--name") name = *v;
            if (a == "--jobs") {
                char* end = nullptr;
                const long n = std::strtol(v->c_str(), &end, 10);
                // Rejects text without digits, trailing characters as in "4x", and values out of
                // range. A number too large for long is clamped by strtol to its largest value and
                // so fails the upper limit.
                if (end == v->c_str() || *end != '\0' || n < 1 || n > 1024) return usage("--jobs needs a whole number from 1 to 1024, not \"" + *v + "\"");
                jobs = static_cast<int>(n);
            }
        } else if (a == "--progress") {
            progressMode = 1;
        } else if (a == "--quiet") {
            progressMode = 0;
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option \"" + a + "\"");
        } else if (!deckPath) {
            deckPath = fs::path(a);
        } else {
            return usage("one deck per run (\"" + a + "\" is a second)");
        }
    }
    if (!deckPath) return usage("telvan run needs a deck");
    const std::optional<fs::path> data = findData(dataDir);
    if (!data) {
        std::fprintf(stderr, "telvan: no data library: give --data DIR or set TELVAN_DATA\n");
        return 4;
    }
    const bool quiet = progressMode == 0;
    // An explicit choice beats the terminal test. When both --progress and --quiet are given, the
    // later one holds.
    const bool showProgress = progressMode == 1 || (progressMode == -1 && isatty(STDERR_FILENO));
    // hardware_concurrency may return 0 when the number is unknown; at least one thread is then
    // asked for.
    if (jobs == 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

    // Lives until runCommand returns, so the handlers cover the opening of the library as well as
    // the run.
    const telvan::StopSignalHandlers handlers(telvan::processStopRequest());
    try {
        const telvan::DataLibrary library = telvan::DataLibrary::open(*data);
        const telvan::Deck deck = telvan::Deck::fromFile(*deckPath);
        // The total for the progress line; a deck the check refuses is run
        // all the same, so that its report says why, as without --progress.
        int total = 0;
        if (showProgress) {
            try {
                total = deck.validate(library);
            } catch (const telvan::Error&) {
                total = 0;
            }
        }
        const fs::path out = outDir ? *outDir : newDirectoryBeside(*deckPath);
        // The default name drops the directory and the last extension: examples/reference-am15.inp
        // gives reference-am15.
        if (name.empty()) name = deckPath->stem().string();

        std::error_code ec;
        // An existing directory is no error here. The overload with an error code is needed
        // because a filesystem_error would pass the handler below, which catches telvan::Error.
        fs::create_directories(out, ec);
        if (ec) {
            std::fprintf(stderr, "telvan: cannot create the directory \"%s\": %s\n", out.c_str(), ec.message().c_str());
            return 4;
        }
        telvan::ResultsTable table(out / (name + ".csv"), name + ".csv");
        Progress progress(showProgress, total);
        telvan::Options options;
        options.outputDirectory = out;
        options.outputName = name;
        options.jobs = jobs;
        options.keepResults = false;
        // The callbacks hold references to table and progress, which are therefore declared before
        // the run and outlive it.
        options.onCase = [&](const telvan::Contents& contents, const telvan::CaseResult& c, const telvan::Daily* day) {
            table.add(contents, c, day);
        };
        options.progress = [&](int, int read) { progress.update(read); };
        // The rows go to the table through onCase, so what is used of the results afterwards is
        // the counts, the contents and the interrupted flag.
        telvan::Results results;
        try {
            results = telvan::run(library, deck, options);
        } catch (const telvan::Error& e) {
            progress.end();
            // A run that failed before its first row leaves no table worth keeping. Otherwise the
            // rows stay and the table ends with the reason. The error is then rethrown, so that
            // the outer handler prints it and picks the status.
            if (table.rows() == 0) {
                table.discard();
            } else {
                table.stop(std::string("the run failed: ") + e.what());
            }
            throw;
        }
        progress.end();
        if (results.interrupted) {
            const int signal = telvan::stopSignal();
            table.stop(telvan::stopReason(signal) + ": the run was interrupted; the table ends with the last complete case");
            std::fprintf(stderr, "telvan: stopped by %s after %d cases; outputs in %s\n", telvan::stopReason(signal).c_str(),
                         results.computed, out.c_str());
            // SIGINT, which is 2, gives 130, the convention of the shells.
            return 128 + signal;
        }
        table.close(results.contents);
        if (!quiet) {
            std::fprintf(stderr, "telvan: %d %s computed, %d skipped; outputs in %s\n", results.computed,
                         results.contents.daily ? "time steps" : "cases", results.skipped, out.c_str());
        }
        return 0;
    } catch (const telvan::Error& e) {
        std::fprintf(stderr, "telvan: %s\n", e.what());
        return e.exitStatus();
    }
}

// Problems found in the library go to standard output as the result of the check, and the status
// is 4. A library that cannot be opened at all is reported on standard error with the status of
// its error.
int checkData(const std::vector<std::string>& args) {
    if (args.size() > 1) return usage("check-data takes one directory at most");
    const std::optional<fs::path> data = findData(args.empty() ? std::nullopt : std::optional<fs::path>(args[0]));
    if (!data) {
        std::fprintf(stderr, "telvan: no data library: give a directory or set TELVAN_DATA\n");
        return 4;
    }
    try {
        const telvan::DataLibrary library = telvan::DataLibrary::open(*data);
        const std::vector<std::string> problems = library.verify();
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        if (!problems.empty()) {
            std::printf("%s: %zu problem%s\n", data->c_str(), problems.size(), problems.size() == 1 ? "" : "s");
            return 4;
        }
        // Without a manifest there are no checksums to compare, so the success message must claim
        // no more than presence.
        if (library.hasManifest()) {
            std::printf("%s: %zu files, all present and as the manifest lists them\n", data->c_str(), library.files().size());
        } else {
            std::printf("%s: %zu files, all present; no MANIFEST.sha256, so their contents were not checked\n",
                        data->c_str(), library.files().size());
        }
        return 0;
    } catch (const telvan::Error& e) {
        std::fprintf(stderr, "telvan: %s\n", e.what());
        return e.exitStatus();
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage("no command");
    const std::string command = args[0];
    // The subcommands receive just their own arguments, so index 0 is the first word after the
    // command.
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (command == "--version") {
        std::printf("telvan %s\n", std::string(telvan::version()).c_str());
        return 0;
    }
    if (command == "run") return runCommand(args);
    if (command == "check-data") return checkData(args);
    return usage("unknown command \"" + command + "\"");
}
