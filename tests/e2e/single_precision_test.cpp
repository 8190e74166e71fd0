// Three decks where a one-ulp difference of a single-precision quantity
// shows in the printed values (a cancellation, an optical depth near 90,
// a subnormal), run on the frozen data library: the printed values of the
// model's single-precision readings.
#include <gtest/gtest.h>

#include <string>

#include "support/run_fixture.hpp"

namespace telvan::testing {
namespace {

TEST(SinglePrecisionDecks, PrintTheModelsReadings) {
    struct Case {
        const char* deck;
        const char* file;
        const char* line;  // the start of the printed line
        const char* value;
    };
    const Case cases[] = {
        // B&D_C1 single-scattering albedo at 2705 nm; spreadsheet code 10
        // (diffuse minus circumsolar) is the 25th value of the line.
        {"bd-c1-albedo.inp", "TELVAN2.EXT", ".27050D+04 ", " .45025D-40 "},
        // Turbidity from a visual range: the tilted diffuse irradiance at
        // 3070 nm in the report's table.
        {"visual-range-turbidity.inp", "TELVAN2.OUT", " 3070.0 ", " 0.74500D-06 "},
        // Tracking plane under a zenith sun: the global tilted irradiance at
        // 1360 nm, two terms cancelling.
        {"tracking-plane-zenith-sun.inp", "TELVAN2.OUT", " 1360.0 ", " -.72131D-03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        RunFixture run("library");
        const RunResult r = run.runDeck(readFile(sourceDir() / "tests" / "e2e" / "single_precision" / c.deck));
        ASSERT_EQ(r.status, 0) << r.console;
        const std::string text = withUnixLineEnds(run.read(c.file));
        const std::size_t at = text.find(std::string("\n") + c.line);
        ASSERT_NE(at, std::string::npos);
        const std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1) + " ";
        EXPECT_NE(line.find(c.value), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace telvan::testing
