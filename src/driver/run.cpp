#include "driver/run.hpp"

#include <string>

#include "io/io_failure.hpp"
#include "io/text_lines.hpp"

namespace telvan {

namespace {

constexpr const char* kGasFileNames[kGasFileCount] = {
    "Abs_O2.dat",   "Abs_O4.dat",   "Abs_N2.dat",  "Abs_N2O.dat", "Abs_NO.dat",   "Abs_NO2.dat",
    "Abs_NO3.dat",  "Abs_HNO3.dat", "Abs_SO2U.dat", "Abs_SO2I.dat", "Abs_CO.dat",  "Abs_CO2.dat",
    "Abs_CH4.dat",  "Abs_NH3.dat",  "Abs_BrO.dat",  "Abs_CH2O.dat", "Abs_HNO2.dat", "Abs_ClNO.dat",
};

}  // namespace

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
    openGasFiles();
}

void Run::openGasFiles() {
    for (std::size_t i = 0; i < kGasFileCount; ++i) gasFiles_[i].open(options_.directory, kGasFileNames[i], manifest());
    for (DataFile& f : gasFiles_) f.skipHeader();
}

void Run::closeAll() {
    deckReader_.reset();
    for (DataFile& f : gasFiles_) f.close();
    waterFile_.close();
    ozoneUvFile_.close();
    ozoneIrFile_.close();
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
