#include "driver/run.hpp"

#include <string>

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
        return kExitInputOutput;
    } catch (const std::exception& e) {
        reportFailure(std::string("internal error: ") + e.what());
        return kExitInputOutput;
    }
}

void Run::reportFailure(const std::string& message) {
    std::fprintf(options_.consoleErr, "TELVAN2: input/output failure: %s\n", message.c_str());
    // Every output file that is open keeps what was written and ends with
    // the reason why the run stopped.
    for (OutputFile* file : {&report_, &spreadsheet_, &scan_}) {
        if (!file->isOpen()) continue;
        try {
            writeTextLine(*file, "");
            writeTextLine(*file, " *** RUN STOPPED *** input/output failure: " + message);
            file->close();
        } catch (const InputOutputFailure&) {
            // The file itself cannot be written: nothing more can be said in it.
        }
    }
    try {
        closeAll();
    } catch (const InputOutputFailure&) {
    }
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
