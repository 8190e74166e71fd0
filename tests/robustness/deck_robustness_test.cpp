// Hostile and damaged input decks, run whole on the compact data set: the
// exit status, the console line naming the file, line and value, and the
// report ending with the reason why the run stopped.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "robustness/robustness_support.hpp"

namespace telvan::testing {
namespace {

TEST(DeckRobustness, EmptyDeck) {
    for (const char* deck : {"", "\n\n   \n", "\r\n\t\r\n"}) {
        RunFixture run("compact");
        const RunResult r = run.runDeck(deck);
        expectStoppedWith(run, r, "\"TELVAN2.INP\" ends before card 1");
        EXPECT_FALSE(run.exists("TELVAN2.EXT"));
    }
}

// The deck cut before every card, after the first value of every card of
// several values and inside every quoted text: an input failure naming the
// card, up to card 17; inside card 17a, a normal end with no case.
TEST(DeckRobustness, DeckCutInsideEveryCard) {
    const std::vector<std::string> lines = referenceDeckLines();
    ASSERT_EQ(lines.size(), kReferenceCards.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string before;
        for (std::size_t k = 0; k < i; ++k) before += lines[k] + "\n";
        std::vector<std::string> decks = {before};
        const std::string values = lines[i].substr(0, lines[i].find("  "));  // the comment follows two blanks
        if (values[0] == '\'') {
            decks.push_back(before + values.substr(0, values.size() / 2));
        } else if (values.find(' ') != std::string::npos) {
            decks.push_back(before + values.substr(0, values.find(' ')));
        }
        for (const std::string& deck : decks) {
            SCOPED_TRACE("card " + kReferenceCards[i] + ", deck ends with: " + deck.substr(deck.size() > 30 ? deck.size() - 30 : 0));
            RunFixture run("compact");
            const RunResult r = run.runDeck(deck);
            if (kReferenceCards[i] == "17a") {
                EXPECT_EQ(r.status, 0) << r.console;
                EXPECT_EQ(run.report().find("SOLAR POSITION"), std::string::npos);
                continue;
            }
            expectStoppedWith(run, r, "\"TELVAN2.INP\"");
            const std::size_t at = r.console.find("card " + kReferenceCards[i]);
            ASSERT_NE(at, std::string::npos) << r.console;
            EXPECT_FALSE(std::isalnum(static_cast<unsigned char>(r.console[at + 5 + kReferenceCards[i].size()])))
                << r.console;
        }
    }
}

TEST(DeckRobustness, NumbersThatCannotBeRead) {
    struct Case {
        std::size_t line;  // 0-based line of the reference deck
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        // Card 4a, precipitable water (single precision).
        {6, "1e999", "\"TELVAN2.INP\", line 7: real number out of range: value \"1e999\""},
        {6, "1e39", "\"TELVAN2.INP\", line 7: real number out of range: value \"1e39\""},
        {6, "-3.5E+38", "\"TELVAN2.INP\", line 7: real number out of range: value \"-3.5E+38\""},
        {6, "NaN", "\"TELVAN2.INP\", line 7: cannot be read as a number: value \"NaN\""},
        {6, "Inf", "\"TELVAN2.INP\", line 7: cannot be read as a number: value \"Inf\""},
        {6, "-infinity", "\"TELVAN2.INP\", line 7: cannot be read as a number: value \"-infinity\""},
        {6, "1.5.5", "\"TELVAN2.INP\", line 7: cannot be read as a number: value \"1.5.5\""},
        {6, "1234567890123456789012345678901",
         "\"TELVAN2.INP\", line 7: a number of more than 30 digits cannot be read: value "
         "\"1234567890123456789012345678901\""},
        {6, "0x1p3", "\"TELVAN2.INP\", line 7: cannot be read as a number: value \"0x1p3\""},
        // Card 2, pressureMode (whole number).
        {1, "2147483648", "\"TELVAN2.INP\", line 2: whole number out of range: value \"2147483648\""},
        {1, "-2147483649", "\"TELVAN2.INP\", line 2: whole number out of range: value \"-2147483649\""},
        {1, "1e10", "\"TELVAN2.INP\", line 2: whole number out of range: value \"1e10\""},
        // Card 17a, zenith angle (double precision): 1e39 would be read.
        {29, "1e309 180.", "\"TELVAN2.INP\", line 30: real number out of range: value \"1e309\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunFixture run("compact");
        const RunResult r = run.runDeck(referenceDeckWith(c.line, c.text));
        expectStoppedWith(run, r, c.message);
    }
}

// -0, +0, an exponent of -0 and a value below the smallest single-precision
// number all read as zero: the report is the same byte for byte.
TEST(DeckRobustness, FormsOfZeroGiveTheSameRun) {
    RunFixture reference("compact");
    ASSERT_EQ(reference.runDeck(joinLines(referenceDeckLines())).status, 0);
    std::vector<std::string> lines = referenceDeckLines();
    lines[2] = "1013.25 1e-999";  // card 2a altitude: below the smallest single-precision value
    lines[8] = "-0 0.34";         // card 5a altitude correction (whole number)
    // card 13a: the deck's Slope and Aperture, the Limit (0: derived) written as -0.
    lines[24] = lines[24].substr(0, lines[24].find(" 0.")) + " -0.";
    lines[25] = "+0";             // card 14 scanMode
    lines[29] = "48.19 180.0e-0"; // card 17a azimuth
    RunFixture run("compact");
    const RunResult r = run.runDeck(joinLines(lines));
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(run.read("TELVAN2.OUT"), reference.read("TELVAN2.OUT"));
    EXPECT_EQ(run.read("TELVAN2.EXT"), reference.read("TELVAN2.EXT"));
}

// A quote that never closes runs to the end of the deck (the other texts of
// this deck are written without quotes): the message names the line where
// it opened.
TEST(DeckRobustness, QuotedTextThatNeverCloses) {
    struct Case {
        std::size_t line;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {0, "'AM1.5 reference spectrum, USSA   card 1 without its closing quote",
         "\"TELVAN2.INP\", line 1: the quoted text that opens here never closes (card 1)"},
        {12, "'S&F_RURAL   card 8", "\"TELVAN2.INP\", line 13: the quoted text that opens here never closes (card 8)"},
        {4, "\"USSA'", "\"TELVAN2.INP\", line 5: the quoted text that opens here never closes (card 3a)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines = referenceDeckLines();
        lines[4] = "USSA";
        lines[12] = "S&F_RURAL";
        lines[c.line] = c.text;
        RunFixture run("compact");
        const RunResult r = run.runDeck(joinLines(lines));
        expectStoppedWith(run, r, c.message);
    }
}

// A text value holding bytes that are not printable (a NUL, a line feed
// typed as ^J in an editor): the message shows each of them, so that it
// still names the whole value.
TEST(DeckRobustness, ValuesWithUnprintableBytesAreShownWhole) {
    {
        RunFixture run("compact");
        const RunResult r = run.runDeck(referenceDeckWith(6, std::string("1.4\0002", 5)));
        expectStoppedWith(run, r, "\"TELVAN2.INP\", line 7: cannot be read as a number: value \"1.4\\x002\"");
    }
    {
        RunFixture run("compact");
        const RunResult r = run.runDeck(referenceDeckWith(12, std::string("'S&F\x01RURAL'")));
        EXPECT_EQ(r.status, 3) << r.console;
        EXPECT_NE(r.console.find("\"S&F\\x01RURAL\""), std::string::npos) << r.console;
        EXPECT_NE(run.report().find("\"S&F\\x01RURAL\""), std::string::npos);
    }
}

// Dated cases (massMode 3) whose year or day lie at the ends of the whole
// numbers: the date formulas take them as they are, the day moved across
// midnight stays a whole number, and the run ends normally.
TEST(DeckRobustness, DatesAtTheEndsOfTheWholeNumbers) {
    std::vector<std::string> lines = referenceDeckLines();
    lines[28] = "3";
    lines[29] = "2147483647 6 21 12.5 39.74 -105.18 -7";
    lines.push_back("-2147483648 6 21 12.5 39.74 -105.18 -7");
    lines.push_back("2024 6 2147483647 22 39.74 -105.18 -7");   // 29 h universal time: the next day
    lines.push_back("2024 6 -2147483648 1 39.74 -105.18 7");    // -6 h: the day before
    RunFixture run("compact");
    const RunResult r = run.runDeck(joinLines(lines));
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(countOf(run.report(), "Results below are for this specific day"), 4u);
}

}  // namespace
}  // namespace telvan::testing
