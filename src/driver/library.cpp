// The public API of include/telvan implemented over the run: the data
// library loaded once, decks, runs into memory or files on one thread or
// several, and the stop request of the process.
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <thread>

#include "driver/case_board.hpp"
#include "driver/run.hpp"
#include "driver/run_capture.hpp"
#include "io/data_source.hpp"
#include "io/io_failure.hpp"
#include "driver/data_library_state.hpp"
#include "driver/process_stop.hpp"
#include "output/spectral_tables.hpp"
#include "telvan/telvan.hpp"

#ifndef TELVAN_INSTALLED_DATA_DIR
#define TELVAN_INSTALLED_DATA_DIR ""
#endif
#ifndef TELVAN_SOURCE_DATA_DIR
#define TELVAN_SOURCE_DATA_DIR ""
#endif

namespace telvan {

namespace {

// The file and line a message of the readers names ("NAME", line N: ...).
DataError dataError(const std::string& message) {
    static const std::regex named(R"(^(?:cannot (?:open|read|create) )?\"([^\"]+)\"(?:, line ([0-9]+))?)");
    std::smatch m;
    if (std::regex_search(message, m, named)) {
        const std::size_t line = m[2].matched ? std::stoul(m[2].str()) : 0;
        return DataError(message, m[1].str(), line);
    }
    return DataError(message, "", 0);
}

// Takes the card from the start of the message: "Card 17a ..." gives "17a", and a message that
// names no card there gives an empty string.
DeckError deckError(const std::string& message) {
    static const std::regex card(R"(^(?:Card|CARD) ([0-9]+[a-z]?))");
    std::smatch m;
    return DeckError(message, std::regex_search(message, m, card) ? m[1].str() : std::string());
}

// Turns the exit status of a run into the exception of the API: a rejected deck becomes a
// DeckError, every other status a DataError.
[[noreturn]] void fail(int status, const std::string& message) {
    if (status == kExitDeckRejected) throw deckError(message);
    throw dataError(message);
}

std::shared_ptr<const TextFile> deckText(const Deck& deck) {
    return std::make_shared<const TextFile>(deck.name(), deck.text());
}

}  // namespace

// ---------------------------------------------------------- data library

DataLibrary DataLibrary::open(const std::filesystem::path& directory) {
    // Filled through this error code, the file system queries report a failure as "not there"
    // instead of throwing their own exception type.
    std::error_code ec;
    if (!std::filesystem::is_directory(directory, ec)) {
        throw DataError("cannot open the data library \"" + directory.string() + "\": not a directory", directory.string(), 0);
    }
    auto state = std::make_shared<State>();
    state->directory = directory;
    try {
        state->manifest = DataManifest::loadIfPresent(directory);
        for (const std::string& name : dataFileNames()) {
            const std::filesystem::path path = directory / name;
            if (!std::filesystem::is_regular_file(path, ec)) {
                // An absent file does not stop the opening; its name is kept for missing() and
                // verify().
                state->missing.push_back(name);
                continue;
            }
            // Parsed once, by the first run that reads it: the runs read
            // its numbers from the index.
            TextFile file = TextFile::load(path, name);
            // Has to come before the move below, after which the text is shared as const.
            file.indexNumbersOnFirstUse();
            auto text = std::make_shared<const TextFile>(std::move(file));
            DataSource::Entry entry{text, {}};
            if (state->manifest) {
                // A file that differs from the manifest is refused to the
                // runs that need it, as the programs refuse it.
                try {
                    state->manifest->verify(name, text->content());
                } catch (const InputOutputFailure& e) {
                    // The entry stays in the map with no text and the reason in its place, which
                    // verify() later reports.
                    entry = DataSource::Entry{nullptr, e.what()};
                }
            }
            state->files.emplace(name, std::move(entry));
        }
    } catch (const InputOutputFailure& e) {
        throw dataError(e.what());
    }
    // Built last, because it is given the addresses of the file map and the manifest inside the
    // state. The state lives on the heap behind a shared pointer, so handing that pointer to the
    // DataLibrary does not move them.
    state->source = DataSource(directory, &state->files, state->manifest ? &*state->manifest : nullptr);
    return DataLibrary(std::move(state));
}

namespace {

// share/telvan/data beside the lib/ or bin/ folder of the file that holds
// this code (the shared library, or a program linked with the static one):
// an installed tree found wherever it was moved.
std::optional<std::filesystem::path> dataBesideThisCode() {
    Dl_info info{};
    // The address of this very function makes the dynamic linker name the file that contains it,
    // whichever program loaded that file.
    if (dladdr(reinterpret_cast<void*>(&dataBesideThisCode), &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
    std::error_code ec;
    // Links are resolved first, so that a program started through a link leads to the tree where
    // the real file lies.
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) return std::nullopt;
    // PREFIX/lib, PREFIX/bin or PREFIX/lib/<multiarch>.
    const std::filesystem::path folder = file.parent_path();
    // The nearer prefix is tried first. For PREFIX/bin it is PREFIX itself; for
    // PREFIX/lib/<multiarch> it is PREFIX/lib, and the second candidate gives PREFIX.
    for (const std::filesystem::path& prefix : {folder.parent_path(), folder.parent_path().parent_path()}) {
        const std::filesystem::path data = prefix / "share" / "telvan" / "data";
        if (std::filesystem::is_directory(data, ec)) return data;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> DataLibrary::defaultDirectory() {
    std::error_code ec;
    // The environment wins over every other place and is returned unchecked: a wrong folder makes
    // open() fail and is not passed over in silence.
    if (const char* env = std::getenv("TELVAN_DATA"); env != nullptr && *env != '\0') return std::filesystem::path(env);
    if (auto beside = dataBesideThisCode()) return beside;
    for (const char* dir : {TELVAN_INSTALLED_DATA_DIR, TELVAN_SOURCE_DATA_DIR}) {
        if (*dir != '\0' && std::filesystem::is_directory(dir, ec)) return std::filesystem::path(dir);
    }
    return std::nullopt;
}

const std::filesystem::path& DataLibrary::directory() const { return state_->directory; }
std::vector<std::string> DataLibrary::missing() const { return state_->missing; }
// Files refused by the manifest are listed too, since their entries remain in the map.
std::vector<std::string> DataLibrary::files() const {
    std::vector<std::string> names;
    for (const auto& [name, entry] : state_->files) names.push_back(name);
    return names;
}

// ------------------------------------------------------------------ deck

Deck Deck::fromFile(const std::filesystem::path& path) {
    // The name without its folder; run() derives the names of the output files from it when the
    // options give none.
    const std::string name = path.filename().string();
    try {
        const TextFile file = TextFile::load(path, name);
        std::string text;
        for (std::size_t i = 0; i < file.lineCount(); ++i) {
            text.append(file.line(i));
            // Every line gets a line end, the last one too, whether or not the file had it.
            text.push_back('\n');
        }
        return Deck(std::move(text), name);
    } catch (const InputOutputFailure& e) {
        throw dataError(e.what());
    }
}

Deck Deck::fromText(std::string text, std::string name) { return Deck(std::move(text), std::move(name)); }

// Sends the deck through an ordinary Run in check-only mode, with outputs in memory and no
// console, and returns the number of records the capture counted. A deck or data failure leaves as
// an exception.
int Deck::validate(const DataLibrary& data) const {
    telvan::RunOptions o;
    o.data = &data.state().source;
    o.deck = deckText(*this);
    o.outputsInMemory = true;
    o.consoleErr = nullptr;
    o.checkOnly = true;
    RunCapture capture;
    capture.keep = false;
    o.capture = &capture;
    Run r(o);
    const int status = r.execute();
    if (status != kExitNormal) fail(status, r.failure());
    return capture.records;
}

// ------------------------------------------------------------------- run

std::string_view catalogueLabel(int code) {
    // A code outside the catalogue gives an empty label, never an error.
    if (code < 1 || code > static_cast<int>(kCatalogueVariables)) return {};
    return spreadsheetLabel(code);
}

std::string_view catalogueUnit(int code) {
    if (code >= 1 && code <= 11) return "W m-2 nm-1";
    if (code >= 12 && code <= 14) return "cm-2 s-1 nm-1";
    if (code >= 15 && code <= 32) return "1";
    return {};
}

// The welcome banner of askFileNames spells out the same number and does not call this, so the two
// change together.
std::string_view version() { return "2.9.2"; }

StopRequest& processStopRequest() {
    // The one piece of process state: a signal handler reaches nothing else.
    static StopRequest request;
    return request;
}

void requestStop(int signal) { processStopRequest().request(signal); }
void clearStop() { processStopRequest().clear(); }
int stopSignal() { return processStopRequest().signal(); }
std::string stopReason(int signal) { return "signal " + signalName(signal); }

// Gathers the problems in three steps: files absent at opening, files refused at opening, then
// what a fresh check against the manifest finds. An empty list means that none was found.
std::vector<std::string> DataLibrary::verify() const {
    std::vector<std::string> problems;
    for (const std::string& name : state_->missing) problems.push_back(name + ": missing");
    for (const auto& [name, entry] : state_->files) {
        if (entry.text == nullptr) problems.push_back(name + ": " + entry.problem);
    }
    if (state_->manifest) {
        // Files the manifest lists beyond the model's own.
        for (const ManifestCheck& check : checkDataDirectory(state_->directory, *state_->manifest)) {
            // Files already judged at opening are skipped here, and the missing ones on the next
            // line, so that no file is reported twice.
            if (state_->files.count(check.name) != 0 || check.problem.empty()) continue;
            if (std::find(state_->missing.begin(), state_->missing.end(), check.name) != state_->missing.end()) continue;
            problems.push_back(check.name + ": " + check.problem);
        }
    }
    return problems;
}

bool DataLibrary::hasManifest() const { return state_->manifest.has_value(); }

// Runs a deck on one or several threads and returns what the main run captured. The calling thread
// is the main run, which alone writes files, calls back and looks at the stop request; the helpers
// compute cases into memory and share them through the board.
Results run(const DataLibrary& data, const Deck& deck, const Options& options) {
    telvan::RunOptions o;
    o.data = &data.state().source;
    o.deck = deckText(deck);
    o.consoleErr = nullptr;
    if (options.outputDirectory.empty()) {
        o.outputsInMemory = true;
    } else {
        std::error_code ec;
        std::filesystem::create_directories(options.outputDirectory, ec);
        if (ec) {
            throw DataError("cannot create the directory \"" + options.outputDirectory.string() + "\": " + ec.message(),
                            options.outputDirectory.string(), 0);
        }
        o.directory = options.outputDirectory;
        // A deck named noon.INP gives the base "noon", hence noon.OUT, noon.EXT and noon.SCN.
        o.outputBase = options.outputName.empty() ? std::filesystem::path(deck.name()).stem().string() : options.outputName;
    }
    // run() does not clear an earlier request, so a caller that goes on after a stop calls
    // clearStop() first.
    o.stop = &processStopRequest();
    // One bit for each catalogue code, code 1 in bit 0: the codes 1 and 32 give 0x80000001. An
    // empty list selects all.
    std::uint32_t spectraCodes = options.spectraCodes.empty() ? ~std::uint32_t{0} : 0;
    for (const int code : options.spectraCodes) {
        // Checked before the shift below, whose count must stay within 0 to 31.
        if (code < 1 || code > static_cast<int>(kCatalogueVariables)) {
            throw Error("Options::spectraCodes: a catalogue code is 1 to 32; got " + std::to_string(code), 3);
        }
        spectraCodes |= std::uint32_t{1} << (code - 1);
    }
    RunCapture capture;
    capture.spectra = options.spectra;
    capture.spectraCodes = spectraCodes;
    capture.keep = options.keepResults;
    capture.progress = options.progress;
    capture.onCase = options.onCase;
    o.capture = &capture;

    int jobs = options.jobs;
    // hardware_concurrency() may return 0 when the number is unknown; one job is then used.
    if (jobs <= 0) jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    Run main(o);
    int status = 0;
    if (jobs == 1) {
        status = main.execute();
    } else {
        CaseBoard board(jobs, 4 * CaseBoard::kBlock * jobs);
        // Sized in full before any thread starts: the helpers hold pointers to the elements, which
        // a growing vector would move.
        std::vector<RunCapture> captures(static_cast<std::size_t>(jobs - 1));
        std::vector<std::thread> helpers;
        for (int w = 1; w < jobs; ++w) {
            RunCapture& c = captures[static_cast<std::size_t>(w - 1)];
            c.spectra = options.spectra;
            c.spectraCodes = spectraCodes;
            // The callbacks are set on the main capture only, so a helper keeps its results for
            // onCase even when the caller wants none kept.
            c.keep = options.keepResults || static_cast<bool>(options.onCase);
            telvan::RunOptions h = o;
            h.outputsInMemory = true;
            h.stop = nullptr;  // the main run stops the helpers
            h.capture = &c;
            // The options and the worker number are copied, because both change or end with the
            // loop step; the board is shared by reference. The helper's status is not looked at,
            // since the main run computes the cases that a helper did not hand over.
            helpers.emplace_back([h, &board, w] {
                Run helper(h);
                helper.shareCases(&board, w);
                helper.execute();
            });
        }
        main.shareCases(&board, 0);
        status = main.execute();
        // The board is stopped before the joins because the main run may end early while helpers
        // are still at work. The joins must be complete before the board and the captures go out
        // of scope.
        board.stop();
        for (std::thread& t : helpers) t.join();
    }
    // A run stopped at a safe point is no failure: its results so far are returned and marked as
    // interrupted. A failed write leaves stoppedBy() at 0 and throws, even if a signal came with
    // it.
    if (status != kExitNormal && main.stoppedBy() == 0) fail(status, main.failure());
    Results results = std::move(capture.results);
    results.computed = capture.computed;
    results.records = capture.records;
    results.interrupted = main.stoppedBy() != 0;
    if (!o.outputsInMemory) {
        for (const char* suffix : {".OUT", ".EXT", ".SCN"}) {
            const std::filesystem::path p = o.directory / (o.outputBase + suffix);
            std::error_code ec;
            // Only the outputs found on disk are listed; a query that fails counts as absent.
            if (std::filesystem::exists(p, ec)) results.files.push_back(p);
        }
    }
    return results;
}

}  // namespace telvan
