// Runs interrupted from outside: a signal stops the batch program between
// cases; every open output file gets its buffered records and the stop
// marker, the exit status is 128 + the signal, and the spreadsheet tool
// refuses the file unless asked to convert the complete cases.  A disk
// that fills up and a file-size limit stop the run with the system's reason.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "robustness/robustness_support.hpp"

namespace telvan::testing {
namespace {

namespace fs = std::filesystem;

// The reference deck with `cases` cases; with a spreadsheet and a scan file
// or with the report alone.
std::string longDeck(bool reportOnly, int cases) {
    std::vector<std::string> lines = referenceDeckLines();
    lines.pop_back();  // the one case
    if (reportOnly) {
        lines[19] = "0";
        lines.erase(lines.begin() + 20, lines.begin() + 23);
    } else {
        lines[25] = "1";
        lines.insert(lines.begin() + 26, "1 300 3000 100 5");
    }
    for (int i = 0; i < cases; ++i) lines.push_back(std::to_string(20 + i % 50) + " 180");
    return joinLines(lines);
}

// Starts the batch program in the run directory, waits until its report
// holds a first piece (some cases are done), sends `signal`; the exit status.
int runAndInterrupt(const RunFixture& run, int signal) {
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(run.dir().c_str()) != 0) _exit(99);
        std::freopen("console.txt", "w", stderr);
        execl(TELVAN_BATCH_PROGRAM, TELVAN_BATCH_PROGRAM, static_cast<char*>(nullptr));
        _exit(98);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    std::error_code ec;
    const auto reportSize = [&] {
        const std::uintmax_t size = fs::file_size(run.dir() / "TELVAN2.OUT", ec);
        return ec ? 0 : size;
    };
    while (reportSize() < 70000 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, signal);
    int raw = 0;
    waitpid(child, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The stop marker ends `text`; returns the number of the last complete case.
int expectStopMarker(const std::string& text, const std::string& signalName, const std::string& file) {
    const std::string prefix = "\r\n\r\n *** RUN STOPPED *** signal " + signalName + ": the run was interrupted after case ";
    const std::size_t at = text.rfind(prefix);
    EXPECT_NE(at, std::string::npos) << file << " has no stop marker; it ends with: " << text.substr(text.size() - 200);
    if (at == std::string::npos) return 0;
    const std::string rest = text.substr(at + prefix.size());
    const std::size_t comma = rest.find(", the last complete case\r\n");
    EXPECT_NE(comma, std::string::npos) << rest;
    EXPECT_EQ(comma + 26, rest.size()) << file << ": the marker is not the last line";
    return std::atoi(rest.substr(0, comma).c_str());
}

int runTool(const std::string& tool, const std::string& args) {
    const std::string command = "/usr/bin/python3 '" + (sourceDir() / "tools" / tool).string() + "' " + args + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(InterruptedRun, SigtermMarksEveryFileAndTheCsvToolRefusesIt) {
    RunFixture run("compact");
    run.write("TELVAN2.INP", longDeck(false, 100000));
    EXPECT_EQ(runAndInterrupt(run, SIGTERM), 128 + SIGTERM);
    const std::string report = run.read("TELVAN2.OUT");
    const int last = expectStopMarker(report, "SIGTERM", "TELVAN2.OUT");
    EXPECT_GT(last, 0);
    EXPECT_EQ(expectStopMarker(run.read("TELVAN2.EXT"), "SIGTERM", "TELVAN2.EXT"), last);
    EXPECT_EQ(expectStopMarker(run.read("TELVAN2.SCN"), "SIGTERM", "TELVAN2.SCN"), last);
    // Every case before the marker is whole: its last report lines are there.
    EXPECT_EQ(countOf(report, "UV Index ="), static_cast<std::size_t>(last));
    EXPECT_EQ(countOf(run.read("TELVAN2.EXT"), "Wvlgth"), static_cast<std::size_t>(last));
    EXPECT_EQ(run.read("console.txt"), "TELVAN2: run stopped by signal SIGTERM: the run was interrupted after case " +
                                           std::to_string(last) + ", the last complete case\n");

    const std::string ext = "'" + (run.dir() / "TELVAN2.EXT").string() + "'";
    const std::string out = " -o '" + (run.dir() / "cases.csv").string() + "'";
    EXPECT_EQ(runTool("telvan-csv", ext + out), 1);
    EXPECT_FALSE(run.exists("cases.csv"));
    EXPECT_EQ(runTool("telvan-csv", ext + " --allow-incomplete --report '" + (run.dir() / "TELVAN2.OUT").string() + "'" + out), 0);
    const std::string csv = run.read("cases.csv");
    EXPECT_EQ(csv.substr(csv.rfind('\n', csv.size() - 2) + 1, std::to_string(last).size() + 1), std::to_string(last) + ",");
}

TEST(InterruptedRun, SigintAndSighupStopAReportOnlyRun) {
    for (const auto& [signal, name] : {std::pair{SIGINT, "SIGINT"}, std::pair{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(name);
        RunFixture run("compact");
        run.write("TELVAN2.INP", longDeck(true, 100000));
        EXPECT_EQ(runAndInterrupt(run, signal), 128 + signal);
        const std::string report = run.read("TELVAN2.OUT");
        EXPECT_EQ(countOf(report, "UV Index ="), static_cast<std::size_t>(expectStopMarker(report, name, "TELVAN2.OUT")));
        EXPECT_FALSE(run.exists("TELVAN2.EXT"));
    }
}

// Under a file-size limit the write beyond it fails with the system's
// reason (SIGXFSZ no longer kills the run): the exit status is 128 +
// SIGXFSZ, the file that reached the limit ends at a whole record and the
// report takes its buffered records and the marker.
TEST(InterruptedRun, FileSizeLimit) {
    RunFixture run("compact");
    run.write("TELVAN2.INP", longDeck(false, 40));
    const std::string command = "cd '" + run.dir().string() + "' && ulimit -f 400 && exec '" TELVAN_BATCH_PROGRAM "' 2>console.txt";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 128 + SIGXFSZ);
    const std::string message = "cannot write to \"TELVAN2.EXT\": File too large";
    EXPECT_EQ(run.read("console.txt"), "TELVAN2: input/output failure: " + message + "\n");
    const std::string marker = "\r\n\r\n *** RUN STOPPED *** input/output failure: " + message + "\r\n";
    for (const char* name : {"TELVAN2.OUT", "TELVAN2.SCN", "TELVAN2.EXT"}) {
        const std::string text = run.read(name);
        ASSERT_GE(text.size(), marker.size()) << name;
        if (std::string(name) == "TELVAN2.EXT" && text.compare(text.size() - marker.size(), marker.size(), marker) != 0) {
            // No room left under the limit for the marker: the file ends at a whole record.
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
            continue;
        }
        // The marker follows a whole record.
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << name;
    }
    EXPECT_LE(fs::file_size(run.dir() / "TELVAN2.EXT"), 400u * 1024);
}

// A 200 KB file system that fills up (a private tmpfs mount; skipped where
// the system allows none): every file ends with its buffered records and the
// marker naming the reason; the spreadsheet is not cut inside a line.
TEST(InterruptedRun, DiskThatFillsUp) {
    RunFixture run("compact");
    const fs::path mount = run.dir() / "small";
    fs::create_directory(mount);
    run.write("TELVAN2.INP", longDeck(false, 2000));
    const std::string command = "cd '" + run.dir().string() + "' && unshare -rm sh -c \"mount -t tmpfs -o size=200k tmpfs small && "
                                "cp TELVAN2.INP small/ && for f in *.dat *.DAT; do ln -s ../\\$f small/; done; cd small && '" TELVAN_BATCH_PROGRAM "' 2>../console.txt; "
                                "echo \\$? > ../status; mkdir ../out && cp TELVAN2.* ../out/\" 2>/dev/null";
    std::system(command.c_str());
    if (!run.exists("out")) GTEST_SKIP() << "no private tmpfs mount here";
    EXPECT_EQ(run.read("status"), "4\n");
    const std::string console = run.read("console.txt");
    EXPECT_NE(console.find("TELVAN2: input/output failure: cannot write to \""), std::string::npos) << console;
    EXPECT_NE(console.find("\": No space left on device\n"), std::string::npos) << console;
    const std::string reason = console.substr(31, console.size() - 32);
    for (const char* name : {"TELVAN2.OUT", "TELVAN2.EXT", "TELVAN2.SCN"}) {
        const std::string text = run.read(std::string("out/") + name);
        const std::string marker = "\r\n\r\n *** RUN STOPPED *** input/output failure: " + reason + "\r\n";
        ASSERT_GE(text.size(), marker.size()) << name;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << name;
    }
}

}  // namespace
}  // namespace telvan::testing
