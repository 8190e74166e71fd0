// Shared by the robustness tests: the reference deck on the compact data
// set, and the check that a run which stopped left no output file without
// the line that says why.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/run_fixture.hpp"

namespace telvan::testing {

// The lines of a text with LF line ends.
inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find('\n', begin);
        lines.push_back(text.substr(begin, end - begin));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return lines;
}

// The example deck (AM1.5 reference case), one card per line, in the order
// of `kReferenceCards`.
inline std::vector<std::string> referenceDeckLines() {
    return splitLines(readFile(sourceDir() / "examples" / "reference-am15.inp"));
}

inline const std::vector<std::string> kReferenceCards = {
    "1",  "2",   "2a",  "3",  "3a",  "4",   "4a",  "5",   "5a",  "6",  "7",   "7a", "8",  "9",  "9a",
    "10", "10b", "10c", "11", "12",  "12a", "12b", "12c", "13",  "13a", "14", "15", "16", "17", "17a"};

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string deck;
    for (const std::string& l : lines) deck += l + "\n";
    return deck;
}

// The reference deck with line `index` (0-based) replaced.
inline std::string referenceDeckWith(std::size_t index, const std::string& line) {
    std::vector<std::string> lines = referenceDeckLines();
    lines.at(index) = line;
    return joinLines(lines);
}

// The run stopped on an input/output failure whose console line holds
// `fragment`; the report and every other output file that exists end with
// the line giving the same reason, except the file that the message names
// (one that could not be created, and so was never the run's, or one that
// could not be written).
inline void expectStoppedWith(const RunFixture& run, const RunResult& r, std::string_view fragment) {
    EXPECT_EQ(r.status, 4) << r.console;
    const std::string prefix = "TELVAN2: input/output failure: ";
    ASSERT_EQ(r.console.rfind(prefix, 0), 0u) << r.console;
    ASSERT_EQ(r.console.find('\n'), r.console.size() - 1) << "one console line: " << r.console;
    const std::string message = r.console.substr(prefix.size(), r.console.size() - prefix.size() - 1);
    EXPECT_NE(message.find(fragment), std::string::npos) << message;
    for (const char* name : {"TELVAN2.OUT", "TELVAN2.EXT", "TELVAN2.SCN"}) {
        if (!std::filesystem::is_regular_file(run.dir() / name)) continue;
        if (message.find("\"" + std::string(name) + "\"") != std::string::npos) continue;
        const std::string text = run.read(name);
        const std::string last = " *** RUN STOPPED *** input/output failure: " + message + "\r\n";
        EXPECT_TRUE(text.size() >= last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0)
            << name << " does not end with the reason:\n" << text.substr(text.size() > 300 ? text.size() - 300 : 0);
    }
}

}  // namespace telvan::testing
