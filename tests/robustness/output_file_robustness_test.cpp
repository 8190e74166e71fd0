// Output files that cannot be created or written: a directory in the way,
// a file or link already there, one that appears while the run goes on, a
// write that fails.  Earlier results are never touched, and every output
// file that was written ends with the reason why the run stopped (the file
// that cannot be written is named on the console and in the others).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "driver/run_driver.hpp"
#include "robustness/robustness_support.hpp"

namespace telvan::testing {
namespace {

namespace fs = std::filesystem;

// The reference deck with scans: it creates all three output files.
std::string deckWithScans() {
    std::vector<std::string> lines = referenceDeckLines();
    lines[25] = std::string(1, '1');  // card 14: scans
    lines.insert(lines.begin() + 26, "1 300 3000 10 5");
    return joinLines(lines);
}

TEST(OutputFileRobustness, ReportPathIsADirectory) {
    RunFixture run("compact");
    fs::create_directory(run.dir() / "TELVAN2.OUT");
    const RunResult r = run.runDeck(deckWithScans());
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.console, "TELVAN2: input/output failure: cannot create \"TELVAN2.OUT\": a directory of that name exists\n");
    EXPECT_TRUE(fs::is_empty(run.dir() / "TELVAN2.OUT"));
    EXPECT_FALSE(run.exists("TELVAN2.EXT"));
    EXPECT_FALSE(run.exists("TELVAN2.SCN"));
}

TEST(OutputFileRobustness, SpreadsheetOrScanPathIsADirectory) {
    for (const char* name : {"TELVAN2.EXT", "TELVAN2.SCN"}) {
        SCOPED_TRACE(name);
        RunFixture run("compact");
        fs::create_directory(run.dir() / name);
        const RunResult r = run.runDeck(deckWithScans());
        expectStoppedWith(run, r, "cannot create \"" + std::string(name) + "\": a directory of that name exists");
        EXPECT_TRUE(fs::is_empty(run.dir() / name));
    }
}

// Creation is exclusive: a link in place of an output file is never
// followed, whether its target exists or not.
TEST(OutputFileRobustness, LinksInPlaceOfOutputFilesAreNeverFollowed) {
    {
        RunFixture run("compact");
        fs::create_symlink(run.dir() / "elsewhere.OUT", run.dir() / "TELVAN2.OUT");
        const RunResult r = run.runDeck(deckWithScans());
        EXPECT_EQ(r.status, 4);
        EXPECT_NE(r.console.find("cannot create \"TELVAN2.OUT\": the file already exists"), std::string::npos) << r.console;
        EXPECT_FALSE(run.exists("elsewhere.OUT"));
    }
    RunFixture run("compact");
    run.write("earlier.SCN", "earlier scans\n");
    fs::create_symlink(run.dir() / "earlier.SCN", run.dir() / "TELVAN2.SCN");
    const RunResult r = run.runDeck(deckWithScans());
    expectStoppedWith(run, r, "cannot create \"TELVAN2.SCN\": the file already exists");
    EXPECT_EQ(run.read("earlier.SCN"), "earlier scans\n");
}

// The spreadsheet file appears after the run has started (while it reads
// the albedo file of card 10, a pipe fed by this test) and before card 12a
// creates it: the run stops there and the file keeps what it holds.
TEST(OutputFileRobustness, OutputFileAppearingDuringTheRunIsNotOverwritten) {
    RunFixture run("compact");
    const std::string albedo = run.read("LiteSoil.dat");
    fs::remove(run.dir() / "LiteSoil.dat");
    ASSERT_EQ(mkfifo((run.dir() / "LiteSoil.dat").c_str(), 0600), 0);
    std::thread other([&] {
        // Opening the pipe waits until the run opens it at card 10.
        std::ofstream pipe(run.dir() / "LiteSoil.dat", std::ios::binary);
        run.write("TELVAN2.EXT", "results of another run\n");
        pipe << albedo;
    });
    const RunResult r = run.runDeck(deckWithScans());
    other.join();
    expectStoppedWith(run, r, "cannot create \"TELVAN2.EXT\": the file already exists");
    EXPECT_EQ(run.read("TELVAN2.EXT"), "results of another run\n");
    EXPECT_NE(run.report().find("* INPUTS:"), std::string::npos);
}

// A run in a child process whose files may not grow beyond `limitBytes`
// (a full disk, a quota): writes beyond it fail.
RunResult runWithFileSizeLimit(const RunFixture& run, const std::string& deck, rlim_t limitBytes) {
    run.write("TELVAN2.INP", deck);
    const fs::path consolePath = run.dir() / "console.txt";
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::FILE* console = std::fopen(consolePath.c_str(), "w");
        RunOptions options;
        options.directory = run.dir();
        options.consoleErr = console;
        const int status = runTelvan(options);
        std::fclose(console);
        _exit(status);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = run.read("console.txt");
    fs::remove(consolePath);
    return result;
}

// The file that reaches the limit is named on the console and at the end of
// the others.
TEST(OutputFileRobustness, WriteThatFails) {
    // 32 spreadsheet variables: the spreadsheet file grows fastest.
    std::vector<std::string> wide = referenceDeckLines();
    wide[21] = "32";
    wide[22] = "32*9";
    // The spectral table in the report and a scan file.
    std::vector<std::string> table = referenceDeckLines();
    table[19] = "1";
    table.erase(table.begin() + 21, table.begin() + 23);
    table[23] = "1";
    table.insert(table.begin() + 24, "1 300 3000 100 5");
    for (auto* lines : {&wide, &table}) {
        for (int i = 0; i < 40; ++i) lines->push_back("30 180");
    }
    struct Case {
        const std::vector<std::string>* lines;
        rlim_t limit;
        const char* failing;
    };
    for (const Case c : {Case{&wide, 100000, "TELVAN2.EXT"}, Case{&table, 50000, "TELVAN2.OUT"}}) {
        SCOPED_TRACE(c.failing);
        RunFixture run("compact");
        const RunResult r = runWithFileSizeLimit(run, joinLines(*c.lines), c.limit);
        expectStoppedWith(run, r, "cannot write to \"" + std::string(c.failing) + "\"");
        EXPECT_LE(fs::file_size(run.dir() / c.failing), c.limit);
    }
}

// A large file is written in large pieces; when one fails, the records
// before the limit still reach the file, in pieces of 64 kB.
TEST(OutputFileRobustness, WriteThatFailsKeepsTheRecordsOfALargeFile) {
    std::vector<std::string> wide = referenceDeckLines();
    wide[21] = "32";
    wide[22] = "32*9";
    for (int i = 0; i < 120; ++i) wide.push_back("30 180");
    constexpr rlim_t kLimit = 2000000;  // within a piece of 1 MB that starts at about 1 MB
    RunFixture run("compact");
    const RunResult r = runWithFileSizeLimit(run, joinLines(wide), kLimit);
    expectStoppedWith(run, r, "cannot write to \"TELVAN2.EXT\"");
    const std::string text = run.read("TELVAN2.EXT");
    EXPECT_LE(text.size(), kLimit);
    EXPECT_GT(text.size(), kLimit - 80000) << "more than a piece of 64 kB lost";
    const std::size_t stop = text.rfind(" *** RUN STOPPED *** ");
    const std::size_t records = stop == std::string::npos ? text.size() : stop - 2;  // the empty line before it
    EXPECT_EQ(text.compare(records - 2, 2, "\r\n"), 0) << "the records end at a record end";
}

}  // namespace
}  // namespace telvan::testing
