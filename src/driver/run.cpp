#include "driver/run.hpp"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>

#include "driver/case_board.hpp"
#include "driver/run_capture.hpp"
#include "io/data_source.hpp"
#include "driver/stop_request.hpp"
#include "io/io_failure.hpp"
#include "io/text_lines.hpp"
#include "radiation/albedo_library.hpp"

namespace telvan {


std::vector<std::string> dataFileNames() {
    std::vector<std::string> names;
    for (const AbsorptionFileRow& row : kAbsorptionFiles) names.emplace_back(row.name);
    for (int i = 1; i <= 7; ++i) names.push_back("Spctrm_" + std::to_string(i) + ".dat");
    for (std::int32_t code = 0; code <= kLastMaterialCode; ++code) {
        const std::string file(albedoMaterial(code, "10").fileName);
        if (!file.empty() && std::find(names.begin(), names.end(), file) == names.end()) names.push_back(file);
    }
    names.emplace_back("VLambda.dat");
    names.emplace_back("VMLambda.dat");
    return names;
}

int runTelvan(const RunOptions& options) {
    Run run(options);
    return run.execute();
}

int Run::execute() {
    // A helper that ends hands nothing more: the main run computes what it
    // has not handed.
    struct Retire {
        Run& run;
        ~Retire() {
            if (run.board_ != nullptr && run.worker_ != 0) run.board_->retire(run.worker_);
        }
    } retire{*this};
    try {
        start();
        readDeck();
        if (!deckEnded_) runCases();
        if (stoppedBy_ != 0) return stoppedExitStatus(stoppedBy_);
        closeAll();
        return exitStatus_;
    } catch (const DeckRejected& e) {
        const std::string message = e.what();
        failure_ = message;
        try {
            if (report_.isOpen()) {
                writeTextLine(report_, "");
                writeTextLine(report_, " *** ERROR *** " + message);
                writeTextLine(report_, " RUN ABORTED: the deck was rejected.");
            }
            console("TELVAN2: *** ERROR *** " + message + " (run aborted)");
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

void Run::console(const std::string& line) {
    if (options_.consoleErr != nullptr) std::fprintf(options_.consoleErr, "%s\n", line.c_str());
}

const DataSource& Run::data() const { return options_.data != nullptr ? *options_.data : *ownData_; }

void Run::createOutput(OutputFile& file, const FixedText<24>& name, const char* suffix) {
    const std::string fileName = options_.outputBase.empty() ? name.str() : options_.outputBase + suffix;
    if (options_.outputsInMemory) {
        file.createInMemory(fileName);
    } else {
        file.create(options_.directory / fileName, fileName);
    }
}

void Run::reportFailure(const std::string& message) {
    if (failure_.empty()) failure_ = message;
    console("TELVAN2: input/output failure: " + message);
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
    console("TELVAN2: run stopped by " + text);
    endOutputFiles(" *** RUN STOPPED *** " + text);
    return true;
}

void Run::start() {
    if (options_.interactive) names_ = askFileNames(options_.consoleIn, options_.consoleOut);
    if (!options_.outputBase.empty()) {
        // The names the report prints: those of the files, cut as the
        // interactive program cuts a generic name.
        const FileNames named = namesFromGenericName(FixedText<24>(options_.outputBase));
        names_.outputFileName = named.outputFileName;
        names_.spreadsheetFileName = named.spreadsheetFileName;
        names_.scanFileName = FixedText<24>(options_.outputBase + ".SCN");
    }
    if (options_.deck != nullptr) {
        deckText_ = options_.deck;
    } else {
        deckText_ = std::make_shared<const TextFile>(TextFile::load(path(names_.inputFileName), names_.inputFileName.str()));
    }
    deckReader_ = std::make_unique<FreeFormatReader>(*deckText_);
    cards_ = std::make_unique<DeckCards>(*deckReader_);
    createOutput(report_, names_.outputFileName, ".OUT");
    if (options_.data == nullptr) {
        manifest_ = DataManifest::loadIfPresent(options_.directory);
        ownData_ = std::make_unique<DataSource>(options_.directory, nullptr, manifest());
    }
    openAbsorptionFiles(FileOpening::Always);
}

// The absorption files of one opening, all loaded before their headers are
// read; those opened at the start in the order of their rank.
void Run::openAbsorptionFiles(FileOpening opening) {
    if (opening == FileOpening::Always) {
        const auto rows = alwaysOpenFiles();
        for (const std::size_t i : rows) absorptionData_[i].open(data(), kAbsorptionFiles[i].name);
        for (const std::size_t i : rows) absorptionData_[i].skipHeader();
        return;
    }
    for (std::size_t i = 0; i < kAbsorptionFileCount; ++i) {
        if (kAbsorptionFiles[i].opening != opening) continue;
        absorptionData_[i].open(data(), kAbsorptionFiles[i].name);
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
