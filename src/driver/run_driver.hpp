// The run driver: one run processes one input deck.  It names and opens the
// file set, has the deck read card by card with the physics of each card,
// runs one spectral pass per case of card 17a, writes the report, the
// spreadsheet and the scan file, and closes everything at the end.
//
// All the state of a run lives in one object, so that several runs can be
// made in one process (tests, embedding) and nothing is global.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace telvan {

// Exit statuses of the programs.
enum ExitStatus : int {
    kExitNormal = 0,
    kExitDeckRejected = 3,  // a fatal deck error or a deck value the model cannot use
    kExitInputOutput = 4,   // a file missing, unreadable or already existing; a write that failed
};

class DataSource;
class TextFile;
struct RunCapture;
class StopRequest;

struct RunOptions {
    std::filesystem::path directory{"."};  // where every file of the run is looked up and created
    bool interactive = false;              // ask for the file names on the console
    std::FILE* consoleIn = stdin;
    std::FILE* consoleOut = stdout;
    std::FILE* consoleErr = stderr;  // null: no console messages (the caller reports)

    // For embedded runs (the library, the telvan command):
    const DataSource* data = nullptr;       // null: the data files of `directory`
    std::shared_ptr<const TextFile> deck;   // null: the input file in `directory`
    std::string outputBase;                 // not empty: NAME.OUT, NAME.EXT, NAME.SCN in `directory`
    bool outputsInMemory = false;           // the three outputs are kept in memory, never written
    RunCapture* capture = nullptr;          // receives the results of the cases
    bool checkOnly = false;                 // read and check the whole deck, compute no case
    // Looked at between cases (and between the time steps of a monthly-
    // average day): once it is set the run ends its files with the stop
    // marker and returns 128 + the signal.  None: the run is not stopped.
    const StopRequest* stop = nullptr;
};

// The names of the data files the model may read.
std::vector<std::string> dataFileNames();

// Runs the model; returns the exit status.
int runTelvan(const RunOptions& options);

}  // namespace telvan
