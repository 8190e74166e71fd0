// The telvan command, run as a user runs it: from an empty directory, on
// the data library it finds by itself, with its results table.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "support/test_support.hpp"

namespace telvan::testing {
namespace {

// Runs the command through a shell in temporary directories and checks its exit status, its
// printed text and the files it leaves. Each test builds a command line from telvan() and quoted
// paths, hands it to shell(), and compares the Outcome. Result tables are then taken apart with
// lines(), fields() and column(). Tests share no state, but the calls within a test build on each
// other: a later run may meet the output directory or the altered data file an earlier step left.
struct Outcome {
    int status = -1;
    std::string output;  // standard output and error
};

// Runs a shell command line in `dir`, without TELVAN_DATA.
Outcome shell(const std::filesystem::path& dir, const std::string& line) {
    // Dropping the variable keeps a setting in the developer's environment from choosing the
    // library. env starts a program, so `line` must begin with one; a compound script has to be
    // wrapped in sh -c. The directory path must hold no single quote.
    const std::string command = "cd '" + dir.string() + "' && env -u TELVAN_DATA " + line + " > .out 2>&1";
    const int raw = std::system(command.c_str());
    Outcome o;
    // A shell ended by a signal has no exit status; -1 then matches none of the expected values.
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.output = readFile(dir / ".out");
    std::filesystem::remove(dir / ".out");
    return o;
}

std::string telvan() { return std::string("'") + TELVAN_COMMAND + "'"; }
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// Carriage returns go first, or one would stick to the last column name and its value. A final
// line end adds no empty entry, so the size of a table is its header plus its rows.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(withUnixLineEnds(text));
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Splits at each comma without knowing about quotes, so a cell must not contain one. An empty cell
// after the last comma is dropped: "1,2," gives two fields.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) out.push_back(f);
    return out;
}

// The value of a column of a row of the table.
double column(const std::vector<std::string>& header, const std::vector<std::string>& row, const std::string& name) {
    // The first column of that name wins. A row shorter than the header, or a cell that does not
    // start with a number, throws and so fails the test.
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) return std::stod(row.at(i));
    }
    // ADD_FAILURE does not leave the function, so a value is still needed. NAN equals nothing,
    // itself included, so the caller's comparison fails as well.
    ADD_FAILURE() << "no column " << name;
    return NAN;
}

std::filesystem::path golden(const std::string& name) { return sourceDir() / "tests" / "golden" / "decks" / (name + ".inp"); }

// No --data is given here, so the run succeeds only if the command locates a library without help.
TEST(Command, RunsAnExampleFromAnEmptyDirectoryOnTheLibraryItFinds) {
    TempDir cwd;
    const Outcome o = shell(cwd.path(), telvan() + " run " + quoted(sourceDir() / "examples" / "reference-am15.inp") +
                                            " --out results");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("1 cases computed, 0 skipped; outputs in results"), std::string::npos) << o.output;
    const std::string report = readFile(cwd / "results/reference-am15.OUT");
    const std::vector<std::string> table = lines(readFile(cwd / "results/reference-am15.csv"));
    // Header and one row. This is an ASSERT because the next lines index both entries.
    ASSERT_EQ(table.size(), 2u);
    const std::vector<std::string> header = fields(table[0]);
    const std::vector<std::string> row = fields(table[1]);
    ASSERT_EQ(header.size(), row.size());
    // The tilted global of the table, at the report's precision.
    char printed[32];
    // The table may hold more digits than the report, so the value is rounded into the report's
    // own text: 894.24 would give "Global =", two blanks, then 894.24.
    std::snprintf(printed, sizeof printed, "Global = %7.2f", column(header, row, "global_tilt [W/m2]"));
    // The search for the value starts at this heading, so an equal figure in an earlier section
    // does not count.
    const std::size_t tilted = report.find("FOR THE TILTED PLANE");
    ASSERT_NE(tilted, std::string::npos);
    EXPECT_NE(report.find(printed, tilted), std::string::npos) << printed;
    EXPECT_NEAR(column(header, row, "zenith [deg]"), 48.19, 1e-4);
    EXPECT_EQ(column(header, row, "case"), 1);
}

// Covers both table layouts: dated single cases, whose second column is a time stamp with the zone
// offset, and the daily mode, whose second column is the day.
TEST(Command, TableRowsCarryDatesAndTheDaysOfTheDailyMode) {
    TempDir cwd;
    const std::string data = " --data " + quoted(fixtureDir() / "library");
    Outcome o = shell(cwd.path(), telvan() + " run " + quoted(golden("04-dates-tracking-triangular-all-variables")) + data +
                                      " --out a --name dated --quiet");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(o.output, "");
    std::vector<std::string> table = lines(readFile(cwd / "a/dated.csv"));
    // The third case is at night: no row.
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(fields(table[1]).at(1), "2000-06-21T12:00:00-07:00");
    // The case column counts the cases of the deck, not the rows: with case 3 skipped, the third
    // row is case 4.
    EXPECT_EQ(fields(table[3]).at(0), "4");
    EXPECT_EQ(fields(table[3]).at(1), "2000-06-21T08:00:00+10:00");
    EXPECT_TRUE(std::filesystem::exists(cwd / "a/dated.SCN"));

    o = shell(cwd.path(), telvan() + " run " + quoted(golden("05-daily-months")) + data + " --out b --quiet");
    ASSERT_EQ(o.status, 0) << o.output;
    table = lines(readFile(cwd / "b/05-daily-months.csv"));
    ASSERT_GT(table.size(), 3u);
    const std::vector<std::string> header = fields(table[0]);
    EXPECT_EQ(header.at(1), "day");
    EXPECT_EQ(header.at(3), "step");
    // Every row of a day carries the day's figures.
    const std::vector<std::string> first = fields(table[1]), second = fields(table[2]);
    EXPECT_EQ(first.at(1), second.at(1));
    // Exact equality is right here, since the same printed figure parses to the same double in
    // both rows.
    EXPECT_EQ(column(header, first, "day_global_horizontal [MJ/m2]"), column(header, second, "day_global_horizontal [MJ/m2]"));
}

TEST(Command, DefaultOutputDirectoryIsNewBesideTheDeck) {
    TempDir cwd;
    // The default output directory is made beside the deck, so the deck is copied to keep results
    // out of the source tree.
    std::filesystem::copy_file(golden("02-table-elevation-user-pollution"), cwd / "site.inp");
    const std::string line = telvan() + " run site.inp --quiet --data " + quoted(fixtureDir() / "library");
    ASSERT_EQ(shell(cwd.path(), line).status, 0);
    // The same line again must neither fail nor reuse the first directory; it gets the next free
    // name, with -2 appended.
    ASSERT_EQ(shell(cwd.path(), line).status, 0);
    EXPECT_TRUE(std::filesystem::exists(cwd / "site-results/site.OUT"));
    EXPECT_TRUE(std::filesystem::exists(cwd / "site-results-2/site.OUT"));
    // An explicit directory that already holds the files: nothing is overwritten.
    const Outcome again = shell(cwd.path(), line + " --out site-results");
    EXPECT_EQ(again.status, 4);
    EXPECT_NE(again.output.find("already exists"), std::string::npos) << again.output;
}

TEST(Command, StatusesOfUsageDeckAndDataFailures) {
    TempDir cwd;
    writeFile(cwd / "bad.inp", "'only a comment card'\n");
    // Status 2 stands for a command line that cannot be used, 4 for a deck or library that cannot
    // be read. In the last row the deck is bad too, yet the message has to name the data
    // directory.
    const struct {
        std::string args;
        int status;
        std::string says;
    } cases[] = {
        {"--version", 0, "telvan 2.9.2"},
        {"--help", 0, "telvan run DECK"},
        {"run", 2, "needs a deck"},
        {"run x.inp --jobs 0", 2, "--jobs"},
        {"frobnicate", 2, "unknown command"},
        {"run missing.inp --data " + quoted(fixtureDir() / "library"), 4, "missing.inp"},
        {"run bad.inp --data " + quoted(fixtureDir() / "library"), 4, "ends before card 2"},
        {"run bad.inp --data /nonexistent", 4, "/nonexistent"},
    };
    for (const auto& c : cases) {
        const Outcome o = shell(cwd.path(), telvan() + " " + c.args);
        EXPECT_EQ(o.status, c.status) << c.args << ": " << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << c.args << ": " << o.output;
    }
    // A refused deck (a spreadsheet code outside the catalogue): exit 3, and
    // the report says why, with or without the progress line.
    std::string deck = readFile(golden("04-dates-tracking-triangular-all-variables"));
    // Only the two characters of "17" are replaced, so the list becomes "40 18 19 20" and keeps
    // its length. If the deck no longer holds this text, find gives npos and replace throws.
    deck.replace(deck.find("17 18 19 20"), 2, "40");
    writeFile(cwd / "refused.inp", deck);
    // Skipping the two dashes gives the directories rquiet and rprogress. They must differ,
    // because an explicit directory that already holds the files is refused with status 4 instead
    // of 3.
    for (const char* shown : {"--quiet", "--progress"}) {
        const Outcome o = shell(cwd.path(), telvan() + " run refused.inp --out r" + std::string(shown + 2) + " " + shown +
                                                " --data " + quoted(fixtureDir() / "library"));
        EXPECT_EQ(o.status, 3) << o.output;
        EXPECT_NE(o.output.find("Card 12c"), std::string::npos) << o.output;
        const std::string report = readFile(cwd / ("r" + std::string(shown + 2)) / "refused.OUT");
        EXPECT_NE(report.find("RUN ABORTED: the deck was rejected"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(cwd / ("r" + std::string(shown + 2)) / "refused.csv"));
    }
}

TEST(Command, CheckDataListsWhatTheLibraryLacks) {
    TempDir data;
    for (const auto& e : std::filesystem::directory_iterator(fixtureDir() / "library")) {
        if (e.path().filename() != "Spctrm_3.dat") std::filesystem::copy_file(e.path(), data.path() / e.path().filename());
    }
    // The complete library is checked first, so the failure below can only come from the file left
    // out.
    Outcome o = shell(data.path(), telvan() + " check-data " + quoted(fixtureDir() / "library"));
    EXPECT_EQ(o.status, 0) << o.output;
    o = shell(data.path(), telvan() + " check-data .");
    EXPECT_EQ(o.status, 4) << o.output;
    EXPECT_NE(o.output.find("Spctrm_3.dat: missing"), std::string::npos) << o.output;
}

TEST(Command, CheckDataComparesTheShippedLibraryWithItsManifest) {
    TempDir data;
    // The test works on a copy because it alters a file further down.
    for (const auto& e : std::filesystem::directory_iterator(sourceDir() / "data")) {
        std::filesystem::copy_file(e.path(), data.path() / e.path().filename());
    }
    // The .out file of shell() lies in this directory during the check, so passing also shows that
    // an extra file is no failure.
    Outcome o = shell(data.path(), telvan() + " check-data .");
    EXPECT_EQ(o.status, 0) << o.output;
    EXPECT_NE(o.output.find("as the manifest lists them"), std::string::npos) << o.output;
    // One byte changed: the file is named, and a run that needs it refuses it.
    std::string o3 = readFile(data / "Abs_O3UV.dat");
    // Picks a digit that differs from the present byte whatever that is. The length stays the
    // same, so comparing sizes alone would not reveal the change.
    o3[o3.size() / 2] = o3[o3.size() / 2] == '1' ? '2' : '1';
    std::filesystem::remove(data / "Abs_O3UV.dat");
    writeFile(data / "Abs_O3UV.dat", o3);
    o = shell(data.path(), telvan() + " check-data .");
    EXPECT_EQ(o.status, 4) << o.output;
    EXPECT_NE(o.output.find("Abs_O3UV.dat: \"Abs_O3UV.dat\" differs from the data library's manifest"), std::string::npos)
        << o.output;
    o = shell(data.path(), telvan() + " run " + quoted(sourceDir() / "examples" / "reference-am15.inp") + " --data . --out r");
    EXPECT_EQ(o.status, 4) << o.output;
    EXPECT_NE(o.output.find("Abs_O3UV.dat"), std::string::npos) << o.output;
}

TEST(Command, InterruptedRunEndsEveryFileWithTheReason) {
    TempDir cwd;
    // Deck 4 with 20,000 dated cases, interrupted once the table has 20
    // rows and a progress line is out (at most a minute later).
    std::string deck = readFile(golden("04-dates-tracking-triangular-all-variables"));
    deck = deck.substr(0, deck.find("2000 6 21 12 40"));
    // The hours cycle from 6 to 17.75 in quarters (i = 47 gives 6 + 11.75), when the sun is up at
    // this site. A night case would have no row and break the unbroken case numbers checked below.
    for (int i = 0; i < 20000; ++i) deck += "2000 6 21 " + std::to_string(6 + (i % 48) * 0.25) + " 40 -105 -7\n";
    writeFile(cwd / "long.inp", deck);
    // A non-interactive shell starts background jobs with SIGINT ignored, so the command must
    // install its own handler for the kill to work. The loop gives up after 1200 waits of 0.05 s,
    // and wait hands on the command's own status.
    const std::string script = telvan() + " run long.inp --out o --jobs 2 --progress --data " + quoted(fixtureDir() / "library") +
                               " 2> progress & pid=$!; "
                               "n=0; while [ $n -lt 1200 ] && { [ \"$(cat o/long.csv 2>/dev/null | wc -l)\" -lt 20 ] || "
                               "! grep -q /20000 progress; }; do sleep 0.05; n=$((n + 1)); done; "
                               "kill -INT $pid; wait $pid; echo status $?";
    const Outcome o = shell(cwd.path(), "sh -c '" + [&] {
        std::string s;
        // Each single quote becomes '\'' (close, escaped quote, reopen), so the quoted paths
        // inside the script survive the outer sh -c quotes.
        for (const char ch : script) s += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        return s;
    }() + "'");
    // 130 is 128 plus 2, the number of SIGINT. It is read from the text because the script's own
    // status is that of its final echo.
    EXPECT_NE(o.output.find("status 130"), std::string::npos) << o.output;
    for (const char* file : {"o/long.OUT", "o/long.EXT", "o/long.SCN"}) {
        const std::vector<std::string> l = lines(readFile(cwd / file));
        ASSERT_FALSE(l.empty()) << file;
        // rfind with position 0 only tests whether the line begins with this text.
        EXPECT_EQ(l.back().rfind(" *** RUN STOPPED *** signal SIGINT: the run was interrupted after case ", 0), 0u) << l.back();
    }
    const std::vector<std::string> table = lines(readFile(cwd / "o/long.csv"));
    ASSERT_GT(table.size(), 20u);
    EXPECT_EQ(table.back(), "# RUN STOPPED: signal SIGINT: the run was interrupted; the table ends with the last complete case");
    // The rows before it are whole cases in order, up to the case the
    // report's marker names.
    for (std::size_t i = 1; i + 1 < table.size(); ++i) EXPECT_EQ(fields(table[i]).at(0), std::to_string(i)) << i;
    // The header and the closing marker are not cases: 27 lines mean 25 cases. The comma in the
    // search keeps "after case 25" from matching 250.
    const std::string marker = lines(readFile(cwd / "o/long.OUT")).back();
    EXPECT_NE(marker.find("after case " + std::to_string(table.size() - 2) + ","), std::string::npos) << marker;
    const std::string progress = readFile(cwd / "progress");
    EXPECT_NE(progress.find("/20000 cases"), std::string::npos) << progress;
}

}  // namespace
}  // namespace telvan::testing
