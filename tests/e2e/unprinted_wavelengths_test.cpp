// A wavelength that is not printed takes a shorter road to its sums (its
// water-vapour and mixed-gas transmittances may be approximations where
// they only enter a single-precision product, checked for doubt and done
// again from the library's values where the rounding could differ).  The
// report of a run must not depend on which wavelengths are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_fixture.hpp"
#include "support/test_support.hpp"

namespace telvan::testing {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(UnprintedWavelengths, GiveTheReportOfPrintedOnes) {
    // The reference deck with 300 sun positions from 5 to 89 degrees; about
    // one wavelength in 30 000 is in doubt, so such a run meets a dozen.
    const std::vector<std::string> deck = linesOf(readFile(sourceDir() / "tests" / "golden" / "decks" / "01-reference-am15.inp"));
    std::string cases;
    for (int k = 0; k < 300; ++k) {
        cases += std::to_string(5.0 + 84.0 * k / 299) + " " + std::to_string(100 + k % 160) + "\n";
    }
    const auto withCard12 = [&](const std::string& card12) {
        std::string text;
        for (std::size_t i = 0; i < 19; ++i) text += deck[i] + "\n";
        text += card12;
        for (std::size_t i = 23; i + 1 < deck.size(); ++i) text += deck[i] + "\n";
        return text + cases;
    };
    RunFixture quiet("library");
    ASSERT_EQ(quiet.runDeck(withCard12("0\n")).status, 0);
    RunFixture printed("library");
    ASSERT_EQ(printed.runDeck(withCard12("2\n280 4000 0.5\n1\n4\n")).status, 0);

    // The reports differ only in the INPUTS lines that name the spreadsheet variable.
    std::vector<std::string> a = linesOf(quiet.report());
    std::vector<std::string> b = linesOf(printed.report());
    const auto named = std::find_if(b.begin(), b.end(), [](const std::string& l) {
        return l.find("spectral variables will be output") != std::string::npos;
    });
    ASSERT_NE(named, b.end());
    b.erase(named, named + 4);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
}

}  // namespace
}  // namespace telvan::testing
