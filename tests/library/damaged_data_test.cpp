// A data library holds the numbers of its files converted once; a damaged
// file or a value that is not a plain number still reads as the programs
// read it: a run on the loaded library stops with the program's message, at
// the same point, after the same outputs, or gives the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "robustness/robustness_support.hpp"
#include "telvan/telvan.hpp"

namespace telvan::testing {
namespace {

std::string everyFileDeck() { return referenceDeckWith(17, "0 37. 180."); }

// Replaces the first occurrence of `from` on line `line` (1-based).
std::function<void(std::vector<std::string>&)> onLine(std::size_t line, std::string from, std::string to) {
    return [=](std::vector<std::string>& lines) {
        std::string& l = lines.at(line - 1);
        const std::size_t at = l.find(from);
        ASSERT_NE(at, std::string::npos) << l;
        l.replace(at, from.size(), to);
    };
}

TEST(DataLibrary, DamagedOrUnusualFilesReadAsTheProgramsReadThem) {
    struct Case {
        const char* file;
        std::function<void(std::vector<std::string>&)> change;
        bool fails;
    };
    const Case cases[] = {
        {"Abs_O2.dat", onLine(3, "7.28582E-04", "7.28.582E-04"), true},
        {"Abs_NO2.dat", onLine(5, " ", " 1e999 "), true},
        {"Abs_H2O.dat",
         [](std::vector<std::string>& lines) { lines.back() = lines.back().substr(0, lines.back().find(" 0 ")); }, true},
        {"Spctrm_1.dat", onLine(10, " ", ",\t"), false},
        {"Abs_O2.dat", onLine(3, "7.28582E-04", "7.28582D-04"), false},
        {"Abs_H2O.dat", onLine(2, " 1 1 ", " 1.9 1 "), false},
        {"Abs_NO2.dat", onLine(5, " ", " 2* "), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunFixture program("compact");
        std::vector<std::string> lines = splitLines(program.read(c.file));
        c.change(lines);
        program.write(c.file, joinLines(lines));
        const RunResult r = program.runDeck(everyFileDeck());
        EXPECT_EQ(r.status, c.fails ? 4 : 0) << r.console;

        TempDir out;
        Options options;
        options.outputDirectory = out.path();
        options.outputName = "TELVAN2";
        try {
            run(DataLibrary::open(program.dir()), Deck::fromText(everyFileDeck(), "TELVAN2.INP"), options);
            EXPECT_FALSE(c.fails) << "the library read what the program refuses";
        } catch (const DataError& e) {
            EXPECT_TRUE(c.fails) << e.what();
            EXPECT_EQ("TELVAN2: input/output failure: " + std::string(e.what()) + "\n", r.console);
        }
        for (const char* name : {"TELVAN2.OUT", "TELVAN2.EXT", "TELVAN2.SCN"}) {
            ASSERT_EQ(std::filesystem::exists(out / name), program.exists(name)) << name;
            if (program.exists(name)) {
                EXPECT_TRUE(readFile(out / name) == program.read(name)) << name << " differs";
            }
        }
    }
}

}  // namespace
}  // namespace telvan::testing
