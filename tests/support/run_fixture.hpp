// End-to-end runs in a temporary directory on a fixture data set.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/test_support.hpp"

namespace telvan::testing {

struct RunResult {
    int status = -1;
    std::string console;  // what the run wrote to the console (error stream)
};

class RunFixture {
public:
    // Copies every file of tests/fixtures/<dataSet> into a fresh directory.
    explicit RunFixture(std::string_view dataSet = "mini");

    const std::filesystem::path& dir() const { return dir_.path(); }
    void write(std::string_view name, std::string_view content) const;
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;

    // Runs the batch build in-process on TELVAN2.INP holding `deck`.
    RunResult runDeck(std::string_view deck) const;
    // Runs a built program in the directory with `stdinText` as its console input.
    RunResult runProgram(const std::string& program, std::string_view stdinText) const;

    // The report (TELVAN2.OUT) with LF line ends.
    std::string report() const { return withUnixLineEnds(read("TELVAN2.OUT")); }

private:
    TempDir dir_;
};

// Number of non-overlapping occurrences of `needle` in `text`.
std::size_t countOf(std::string_view text, std::string_view needle);

}  // namespace telvan::testing
