/*
 * Sets up a run directory from a fixture data set and runs the batch build in it, either
 * in-process or through the shell, returning exit status and console text. The directory lives as
 * long as the fixture object, so files left by one run are still there for the next.
 */
#include "support/run_fixture.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

#include "driver/run_driver.hpp"

namespace telvan::testing {

RunFixture::RunFixture(std::string_view dataSet) {
    for (const auto& entry : std::filesystem::directory_iterator(fixtureDir() / std::string(dataSet))) {
        std::filesystem::copy_file(entry.path(), dir_.path() / entry.path().filename());
    }
}

void RunFixture::write(std::string_view name, std::string_view content) const { writeFile(dir_ / name, content); }
std::string RunFixture::read(std::string_view name) const { return readFile(dir_ / name); }
bool RunFixture::exists(std::string_view name) const { return std::filesystem::exists(dir_ / name); }

RunResult RunFixture::runDeck(std::string_view deck) const {
    write("TELVAN2.INP", deck);
    std::FILE* err = std::tmpfile();
    RunOptions options;
    options.directory = dir_.path();
    options.interactive = false;
    options.consoleErr = err;
    RunResult result;
    result.status = runTelvan(options);
    // The run leaves the stream positioned after its output; without the rewind the loop would
    // meet end of file at once.
    std::rewind(err);
    int c = 0;
    while ((c = std::fgetc(err)) != EOF) result.console.push_back(static_cast<char>(c));
    std::fclose(err);
    return result;
}

RunResult RunFixture::runProgram(const std::string& program, std::string_view stdinText) const {
    write(".console-in", stdinText);
    const std::string command = "cd '" + dir_.path().string() + "' && '" + program +
                                "' < .console-in > .console-out 2>&1";
    const int raw = std::system(command.c_str());
    RunResult result;
    // system() yields an encoded wait status, not the exit code. The -1 covers a shell that did
    // not exit normally.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.console = read(".console-out");
    std::filesystem::remove(dir_ / ".console-in");
    std::filesystem::remove(dir_ / ".console-out");
    return result;
}

std::size_t countOf(std::string_view text, std::string_view needle) {
    std::size_t n = 0;
    // Resuming after the whole match keeps hits from overlapping: "aa" in "aaaa" counts 2, not 3.
    // The needle must not be empty, or the position never advances.
    for (std::size_t pos = text.find(needle); pos != std::string_view::npos; pos = text.find(needle, pos + needle.size())) ++n;
    return n;
}

}  // namespace telvan::testing
