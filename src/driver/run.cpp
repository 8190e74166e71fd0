#include "driver/run.hpp"

#include <string>

#include "driver/stop_request.hpp"
#include "io/io_failure.hpp"
#include "io/text_lines.hpp"

namespace telvan {

int runTelvan(const RunOptions& options) {
    Run run(options);
    return run.execute();
}

int Run::execute() {
    try {
        start();
        readDeck();
        if (!deckEnded_) runCases();
        if (stoppedBy_ != 0) return stoppedExitStatus(stoppedBy_);
        closeAll();
        return exitStatus_;
    } catch (const DeckRejected& e) {
        const std::string message = e.what();
        try {
            if (report_.isOpen()) {
                writeTextLine(report_, "");
                writeTextLine(report_, " *** ERROR *** " + message);
                writeTextLine(report_, " RUN ABORTED: the deck was rejected.");
            }
            std::fprintf(options_.consoleErr, "TELVAN2: *** ERROR *** %s (run aborted)\n", message.c_str());
            closeAll();
        } catch (const InputOutputFailure& io) {
            reportFailure(io.what());
            return kExitInputOutput;
        }
        return kExitDeckRejected;
    } catch (const InputOutputFailure& e) {
        reportFailure(e.what());
        // A write beyond the file-size limit comes with SIGXFSZ.
        const int signal = options_.stop != nullptr ? options_.stop->signal() : 0;
        return signal != 0 ? stoppedExitStatus(signal) : kExitInputOutput;
    } catch (const std::exception& e) {
        reportFailure(std::string("internal error: ") + e.what());
        return kExitInputOutput;
    }
}

void Run::reportFailure(const std::string& message) {
    std::fprintf(options_.consoleErr, "TELVAN2: input/output failure: %s\n", message.c_str());
    // Every output file that is open keeps what was written and ends with
    // the reason why the run stopped.
    endOutputFiles(" *** RUN STOPPED *** input/output failure: " + message);
}

void Run::endOutputFiles(const std::string& marker) {
    for (OutputFile* file : {&report_, &spreadsheet_, &scan_}) file->closeWithMarker(marker);
    try {
        closeAll();
    } catch (const InputOutputFailure&) {
    }
}

bool Run::stopRequested() {
    const int signal = options_.stop != nullptr ? options_.stop->signal() : 0;
    if (signal == 0) return false;
    // At a safe point: the records of every case before `caseIndex_` (or
    // before the case under way, in a monthly-average day) are complete.
    stoppedBy_ = signal;
    const std::int32_t complete = inDailySteps_ ? caseIndex_ - 1 : caseIndex_;
    const std::string after = complete > 0 ? "after case " + std::to_string(complete) + ", the last complete case"
                                           : "before its first case was complete";
    const std::string text = "signal " + signalName(signal) + ": the run was interrupted " + after;
    std::fprintf(options_.consoleErr, "TELVAN2: run stopped by %s\n", text.c_str());
    endOutputFiles(" *** RUN STOPPED *** " + text);
    return true;
}

void Run::start() {
    if (options_.interactive) names_ = askFileNames(options_.consoleIn, options_.consoleOut);
    deckText_ = std::make_unique<TextFile>(TextFile::load(path(names_.inputFileName), names_.inputFileName.str()));
    deckReader_ = std::make_unique<FreeFormatReader>(*deckText_);
    cards_ = std::make_unique<DeckCards>(*deckReader_);
    report_.create(path(names_.outputFileName), names_.outputFileName.str());
    manifest_ = DataManifest::loadIfPresent(options_.directory);
    openAbsorptionFiles(FileOpening::Always);
}

// The absorption files of one opening, all loaded before their headers are
// read; those opened at the start in the order of their rank.
void Run::openAbsorptionFiles(FileOpening opening) {
    if (opening == FileOpening::Always) {
        const auto rows = alwaysOpenFiles();
        for (const std::size_t i : rows) absorptionData_[i].open(options_.directory, kAbsorptionFiles[i].name, manifest());
        for (const std::size_t i : rows) absorptionData_[i].skipHeader();
        return;
    }
    for (std::size_t i = 0; i < kAbsorptionFileCount; ++i) {
        if (kAbsorptionFiles[i].opening != opening) continue;
        absorptionData_[i].open(options_.directory, kAbsorptionFiles[i].name, manifest());
        absorptionData_[i].skipHeader();
    }
}

void Run::closeAll() {
    deckReader_.reset();
    for (DataFile& f : absorptionData_) f.close();
    spectrumFile_.close();
    // The last records of every file are written before any file closes:
    // when one write fails, every file is still open for the stop marker.
    for (OutputFile* file : {&report_, &spreadsheet_, &scan_}) file->flush();
    // Close all three even if one fails; report the first failure.
    std::string failure;
    for (OutputFile* file : {&report_, &spreadsheet_, &scan_}) {
        try {
            file->close();
        } catch (const InputOutputFailure& e) {
            if (failure.empty()) failure = e.what();
        }
    }
    if (!failure.empty()) throw InputOutputFailure(failure);
}

}  // namespace telvan
