// Every byte of every output file, for a set of decks covering every mode
// of the model, on a frozen copy of the data library (tests/fixtures/library).
// The expected files change only together with a documented fix of a wrong
// result: run scripts/update-golden and commit the new files with the fix.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_fixture.hpp"

namespace telvan::testing {
namespace {

std::filesystem::path goldenDir() { return sourceDir() / "tests" / "golden"; }

std::vector<std::string> goldenDecks() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(goldenDir() / "decks")) {
        if (e.path().extension() == ".inp") names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, OutputsAreByteForByteTheExpectedFiles) {
    const std::string name = GetParam();
    RunFixture run("library");
    const RunResult r = run.runDeck(readFile(goldenDir() / "decks" / (name + ".inp")));
    ASSERT_EQ(r.status, 0) << r.console;
    const std::filesystem::path expected = goldenDir() / "expected" / name;
    const bool update = std::getenv("TELVAN_UPDATE_GOLDEN") != nullptr;
    if (update) {
        std::filesystem::remove_all(expected);
        std::filesystem::create_directories(expected);
    }
    for (const char* file : {"TELVAN2.OUT", "TELVAN2.EXT", "TELVAN2.SCN"}) {
        const bool produced = run.exists(file);
        if (update) {
            if (produced) std::filesystem::copy_file(run.dir() / file, expected / file);
            continue;
        }
        ASSERT_EQ(produced, std::filesystem::exists(expected / file)) << file;
        if (!produced) continue;
        const std::string got = run.read(file);
        const std::string want = readFile(expected / file);
        if (got == want) continue;
        // Show the first differing line.
        std::size_t at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
        const std::size_t lineStart = want.rfind('\n', at) == std::string::npos ? 0 : want.rfind('\n', at) + 1;
        const std::size_t line = static_cast<std::size_t>(std::count(want.begin(), want.begin() + static_cast<long>(lineStart), '\n')) + 1;
        ADD_FAILURE() << file << " differs from line " << line << ":\n expected: "
                      << want.substr(lineStart, want.find('\n', lineStart) - lineStart) << "\n got:      "
                      << got.substr(lineStart, got.find('\n', lineStart) - lineStart);
    }
}

// The fast numerics (exponentials and logarithms of whole arrays, exact to
// the library's rounding, with the doubtful elements taken from the
// library) against the build that takes every value from the library: the
// programs run as they are shipped, and every file they write must be the
// same byte for byte.
TEST_P(Golden, LibraryNumericsWriteTheSameFiles) {
    const std::string deck = readFile(goldenDir() / "decks" / (GetParam() + ".inp"));
    RunFixture fast("library");
    RunFixture library("library");
    fast.write("TELVAN2.INP", deck);
    library.write("TELVAN2.INP", deck);
    const RunResult a = fast.runProgram(TELVAN_BATCH_PROGRAM, "");
    const RunResult b = library.runProgram(TELVAN_LIBRARY_NUMERICS_PROGRAM, "");
    ASSERT_EQ(a.status, 0) << a.console;
    ASSERT_EQ(b.status, 0) << b.console;
    for (const char* file : {"TELVAN2.OUT", "TELVAN2.EXT", "TELVAN2.SCN"}) {
        ASSERT_EQ(fast.exists(file), library.exists(file)) << file;
        if (fast.exists(file)) {
            EXPECT_TRUE(fast.read(file) == library.read(file)) << file << " differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Decks, Golden, ::testing::ValuesIn(goldenDecks()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             for (char& c : n) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return n;
                         });

}  // namespace
}  // namespace telvan::testing
