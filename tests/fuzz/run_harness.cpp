/*
 * Runs the whole program in-process on one deck inside a private temporary directory and aborts
 * the process when the outcome breaks a rule. The singleton directory is filled once with copies
 * of the data set; each run then writes the deck and at most one replaced data file, calls the
 * driver and captures its console in memory. The exit status picks which rules the console text
 * and the output files must meet. Outputs are deleted and the data file restored only after these
 * checks, so that each run starts from the same state.
 */
#include "run_harness.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

#include "driver/run_driver.hpp"

namespace telvan::fuzz {

namespace {

namespace fs = std::filesystem;

// The checks after an input/output failure and the clean-up after each run both walk this list, so
// an output file missing here would be neither checked nor removed.
constexpr const char* kOutputs[] = {"TELVAN2.OUT", "TELVAN2.EXT", "TELVAN2.SCN"};

// Opening at the end makes tellg give the size. For a file that cannot be opened tellg gives -1,
// which is raised to 0, so the result is an empty text and not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    std::string text(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

// A failed write ends the process, because a run on a half-written deck or data file would be
// judged against the wrong input.
void writeAll(const fs::path& p, std::string_view content) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        std::fprintf(stderr, "fuzz harness: cannot write %s\n", p.c_str());
        std::abort();
    }
}

// Does not return, so the callers need no exit path after it. Only the last 600 bytes of the
// report are shown; the size is tested first because the subtraction would wrap for a shorter one.
[[noreturn]] void violated(const std::string& what, const RunOutcome& r, const std::string& report) {
    std::fprintf(stderr, "\n*** run check failed: %s\nexit status %d\nconsole: %s\nreport tail: %s\n", what.c_str(),
                 r.status, r.console.c_str(), report.substr(report.size() > 600 ? report.size() - 600 : 0).c_str());
    std::abort();
}

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

void check(const fs::path& dir, const RunOutcome& r) {
    const bool hasReport = fs::exists(dir / "TELVAN2.OUT");
    const std::string report = hasReport ? readAll(dir / "TELVAN2.OUT") : std::string();
    if (!hasReport) violated("no report", r, report);
    // The last character is left out because a console line ends with a newline: of "ab\n" only
    // "a" and "b" are tested. Writing i + 1 < size also keeps an empty console from wrapping below
    // zero.
    for (std::size_t i = 0; i + 1 < r.console.size(); ++i) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and would count as
        // control characters.
        const auto c = static_cast<unsigned char>(r.console[i]);
        if (c < 0x20 || c == 0x7F) violated("a control character in the console message", r, report);
    }
    switch (r.status) {
        case 0:
            if (!r.console.empty()) violated("a normal end wrote on the console", r, report);
            return;
        case 3: {
            if (r.console.empty()) {
                // The fatal deck errors write their own message and nothing on the console.
                if (!endsWith(report, "of 12 cm. RUN ABORTED!\r\n") && !endsWith(report, " RUN ABORTED ***\r\n")) {
                    violated("exit status 3 without a fatal message at the end of the report", r, report);
                }
                return;
            }
            const std::string prefix = "TELVAN2: *** ERROR *** ";
            // rfind from position 0 tests only the start of the text. The first newline being the
            // last character proves that there is exactly one line.
            if (r.console.rfind(prefix, 0) != 0 || !endsWith(r.console, " (run aborted)\n") ||
                r.console.find('\n') != r.console.size() - 1) {
                violated("a rejected deck without its one console line", r, report);
            }
            // 15 is the length of " (run aborted)\n", so what remains is the bare message, which
            // the report must repeat word for word.
            const std::string message = r.console.substr(prefix.size(), r.console.size() - prefix.size() - 15);
            if (!endsWith(report, " *** ERROR *** " + message + "\r\n RUN ABORTED: the deck was rejected.\r\n")) {
                violated("a rejected deck without the error and abort lines at the end of the report", r, report);
            }
            return;
        }
        case 4: {
            const std::string prefix = "TELVAN2: input/output failure: ";
            // An empty console fails the prefix test first, so size() - 1 is not evaluated for it.
            if (r.console.rfind(prefix, 0) != 0 || r.console.find('\n') != r.console.size() - 1) {
                violated("an input/output failure without its one console line", r, report);
            }
            const std::string message = r.console.substr(prefix.size(), r.console.size() - prefix.size() - 1);
            if (message.rfind("internal error", 0) == 0) violated("internal error", r, report);
            if (message.find('"') == std::string::npos) violated("the failure names no file", r, report);
            // A message that speaks of a value must also give the line; a failure such as a file
            // that cannot be opened has none to give.
            if (message.find("value") != std::string::npos && message.find(", line ") == std::string::npos) {
                violated("a value is named without its line", r, report);
            }
            // The quoted value must be the last thing in the message, so a missing closing quote
            // shows that the text was cut.
            if (message.find("value \"") != std::string::npos && message.back() != '"') {
                violated("the value named is cut short", r, report);
            }
            for (const char* name : kOutputs) {
                if (!fs::exists(dir / name)) continue;
                if (message.find(std::string("cannot write to \"") + name + "\"") != std::string::npos) continue;
                // The comparison goes through string_view to compare characters and not pointers.
                // The report is already in memory and is not read again.
                const std::string text = name == std::string_view("TELVAN2.OUT") ? report : readAll(dir / name);
                if (!endsWith(text, " *** RUN STOPPED *** input/output failure: " + message + "\r\n")) {
                    violated(std::string(name) + " does not end with the reason why the run stopped", r, text);
                }
            }
            return;
        }
        default:
            violated("unexpected exit status", r, report);
    }
}

}  // namespace

// The static is built on the first call and destroyed at a normal exit. An abort skips the
// destructor, so after a failed check the directory stays on disk with the deck, the data file and
// the outputs of that run.
RunDirectory& RunDirectory::instance() {
    static RunDirectory directory;
    return directory;
}

RunDirectory::RunDirectory() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
    // path is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "telvan-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("fuzz harness: mkdtemp");
        std::abort();
    }
    path_ = pattern;
    // The data set must be a flat directory of regular files, since copy_file does not copy
    // directories. Working on copies lets a run overwrite a data file without touching the source.
    for (const auto& entry : fs::directory_iterator(TELVAN_FUZZ_DATA_DIR)) {
        fs::copy_file(entry.path(), path_ / entry.path().filename());
    }
}

RunDirectory::~RunDirectory() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of a destructor, which would
    // terminate the process.
    fs::remove_all(path_, ec);
}

RunOutcome RunDirectory::run(std::string_view deck, std::string_view dataFile, std::string_view content) {
    std::string original;
    if (!dataFile.empty()) {
        // The old content must be read before it is overwritten, as it is the only copy used to
        // put the file back.
        original = readAll(path_ / std::string(dataFile));
        writeAll(path_ / std::string(dataFile), content);
    }
    writeAll(path_ / "TELVAN2.INP", deck);

    char* consoleText = nullptr;
    std::size_t consoleSize = 0;
    // Both console streams share one memory buffer, so the check sees their text together in the
    // order written.
    std::FILE* console = open_memstream(&consoleText, &consoleSize);
    RunOptions options;
    options.directory = path_;
    options.consoleIn = nullptr;
    options.consoleOut = console;
    options.consoleErr = console;
    RunOutcome outcome;
    outcome.status = runTelvan(options);
    // Closing the stream brings the buffer pointer and size up to date, so they are read only
    // after it. The buffer then belongs to the caller and must be freed.
    std::fclose(console);
    outcome.console.assign(consoleText, consoleSize);
    std::free(consoleText);

    check(path_, outcome);
    // TELVAN_FUZZ_VERBOSE=1 shows how each input ended (to tend the corpus).
    static const bool verbose = std::getenv("TELVAN_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "exit status %d %s\n", outcome.status, outcome.console.c_str());

    // A report left behind would let the next run pass the check that it wrote one. Removing a
    // file that does not exist is no error here.
    for (const char* name : kOutputs) fs::remove(path_ / name);
    if (!dataFile.empty()) writeAll(path_ / std::string(dataFile), original);
    return outcome;
}

// The pieces are joined in card order and each line carries its own newline. With 38, 0 and 2,
// card 10 is "38", card 10c is "0 37. 180." and card 15 is "2".
std::string exercisingDeck(int zonalCode, int localCode, int illuminanceMode) {
    return "'Fuzz: every data file at every wavelength'\n"
           "1\n1013.25 0.\n"        // 2, 2a
           "1\n'USSA'\n"            // 3, 3a
           "0\n1.42\n"              // 4, 4a
           "0\n0 0.34\n"            // 5, 5a
           "0\n4\n"                 // 6, 6a: severe pollution
           "370\n1\n"               // 7, 7a
           "'S&F_RURAL'\n0\n0.084\n" // 8, 9, 9a
           + std::to_string(zonalCode) + "\n1\n" + std::to_string(localCode) + " 37. 180.\n"  // 10, 10b, 10c
           "280 4000 1.0 1361.49\n"  // 11
           "3\n280 4000 0.5\n6\n1 2 3 4 8 9\n"  // 12, 12a, 12b, 12c
           "1\n0.5 2.9 0.\n"        // 13, 13a
           "1\n1 300 3000 100 10\n" // 14, 14a
           + std::to_string(illuminanceMode) + "\n1\n"  // 15, 16
           "0\n48.19 180.\n70 95.\n";  // 17, two cases
}

}  // namespace telvan::fuzz
