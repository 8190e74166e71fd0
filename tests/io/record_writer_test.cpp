/*
 * Checks the text that record layouts produce, mostly by formatting items into a string and
 * comparing it with a literal. A table of single-item layouts covers rounding, overflow and
 * justification, and further tests cover slashes, repeated groups, blanks and layouts that run out
 * of items. One test writes the same kinds of records through an output file, mixed with text
 * lines and lines built directly in its buffer, using the string form as its reference. The last
 * test covers the padded fixed-length text that the table also uses as items.
 */
#include "io/record_writer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "io/number_rendering.hpp"
#include "io/output_file.hpp"
#include "io/text_lines.hpp"

namespace telvan {
namespace {

// The result must be one record ending in CR LF, since exactly two characters are cut off;
// trailing blanks dropped by the writer are not restored.
std::string one(const char* layout, Item item) {
    std::string text = formatRecords(RecordLayout(layout), {item});
    text.resize(text.size() - 2);  // the CR LF
    return text;
}

TEST(RecordWriter, RenderingsOfTheDescriptors) {
    struct Case {
        const char* layout;
        Item item;
        const char* expected;
    };
    const FixedText<6> zonal("ZONAL");
    // Both texts are padded with blanks to their full length, so an A descriptor narrower than the
    // text takes its leftmost characters: A10 gives nine letters and one blank. The shorter "ab"
    // under A8 is set to the right instead.
    const FixedText<64> model("S&F_RURAL");
    // Overflow is judged after rounding: 0.99996 in F6.4 becomes 1.0000 and fits, while 9.99996
    // becomes 10.0000, seven characters, and fills the field with asterisks. The zero before the
    // point is given up when space is short, so -0.1234 still fits in six. A three-digit exponent
    // takes the place of the letter D.
    const Case cases[] = {
        {"F7.2", 1361.0, "1361.00"},
        {"F6.4", 0.1234, "0.1234"},
        {"F6.4", -0.1234, "-.1234"},
        {"F6.4", -0.00001, "0.0000"},
        {"F6.4", 12.5, "******"},
        {"F6.4", 0.99996, "1.0000"},
        {"F6.4", 9.99996, "******"},
        {"F5.2", 0.125, " 0.13"},   // exact half: away from zero
        {"F5.2", -0.125, "-0.13"},
        {"F5.2", 0.375f, " 0.38"},
        {"F4.1", 0.25, " 0.3"},
        {"F5.2", 0.126, " 0.13"},
        {"F5.2", 0.1251, " 0.13"},
        {"F5.2", 0.1249, " 0.12"},
        {"F5.2", 100.0, "*****"},
        {"D11.5", 1234.567, "0.12346D+04"},
        {"D11.5", -1234.567, "-.12346D+04"},
        {"D11.5", 0.0, "0.00000D+00"},
        {"D11.5", -0.0, "0.00000D+00"},
        {"D11.5", 1.0e-120, "0.10000-119"},
        {"D10.4", 0.0012, "0.1200D-02"},
        {"D10.5", 280.0, ".28000D+03"},
        {"D10.5", -1.0, "**********"},
        {"D11.5", 0.999996, "0.10000D+01"},  // the rounding carries into the exponent
        {"D11.5", 0.125, "0.12500D+00"},
        {"D10.2", 0.125, "  0.13D+00"},
        {"D8.2", 125.0, "0.13D+03"},        // a whole-number tie
        {"D8.1", 250.0, " 0.3D+03"},
        {"D8.1", 150.0, " 0.2D+03"},
        {"D8.1", 149.0, " 0.1D+03"},
        {"E10.3", 6.02e23, " 0.602E+24"},
        {"D10.5", static_cast<float>(1e-50), ".00000D+00"},  // below single precision: zero
        {"D11.5", 1e-50, "0.10000D-49"},
        {"I2", std::int32_t{7}, " 7"},
        {"I3", std::int32_t{-12}, "-12"},
        {"I2", std::int32_t{-12}, "**"},
        {"I4", std::int32_t{0}, "   0"},
        {"A5", zonal, "ZONAL"},
        {"A10", model, "S&F_RURAL "},
        {"A8", "ab", "      ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(one(c.layout, c.item), c.expected) << c.layout;
}

TEST(RecordWriter, SlashesMakeRecordsAndEmptyLines) {
    // The first slash closes an empty record, the second closes A, the third another empty one and
    // the fourth closes B. The end of the layout then closes one more, hence the final empty line.
    EXPECT_EQ(formatRecords(RecordLayout(R"(/, "A", /, /, "B", /)"), {}), "\r\nA\r\n\r\nB\r\n\r\n");
}

TEST(RecordWriter, WriteEndsAtTheFirstDescriptorWithoutItem) {
    EXPECT_EQ(formatRecords(RecordLayout(R"("first", F6.2, "second")"), {}), "first\r\n");
    const RecordLayout header(R"("Wvlgth", 32(1X, A18))");
    // Only two of the 32 groups find an item. The third group's 1X is passed before its A18 stops
    // the write, and that blank is dropped with the other trailing ones.
    EXPECT_EQ(formatRecords(header, {"Dir._normal_irrad.", "Global_horiz_irrad"}),
              "Wvlgth Dir._normal_irrad. Global_horiz_irrad\r\n");
}

TEST(RecordWriter, GroupsRepeatAndTrailingBlanksAreDropped) {
    const RecordLayout layout(R"(3(D10.4, 1X), /, 33("*", 2X))");
    const std::string text = formatRecords(layout, {1.0, 2.0, 3.0});
    std::string stars;
    // Blanks stand only between the stars, giving 1 + 32 × 3 = 97 characters, because the 2X after
    // the last star is trailing.
    for (int i = 0; i < 33; ++i) stars += i == 0 ? "*" : "  *";
    EXPECT_EQ(text, "0.1000D+01 0.2000D+01 0.3000D+01\r\n" + stars + "\r\n");
}

TEST(RecordWriter, BlanksBeforeAValueAreKept) {
    EXPECT_EQ(formatRecords(RecordLayout(R"(3X, F6.1, 2X, "x")"), {500.0}), "    500.0  x\r\n");
}

TEST(RecordWriter, HighBytesAreWrittenAsSingleBytes) {
    // A hexadecimal escape takes in every hex digit that follows it; m and r are not hex digits,
    // so each escape here stays one byte.
    const std::string text = formatRecords(RecordLayout("\" \xB5m Bj\x88rn\""), {});
    EXPECT_EQ(text, std::string(" \xB5m Bj\x88rn\r\n"));
}

// Records, free text lines and lines written in place, interleaved over
// 3 MB (pieces of 64 kB up to 1 MB): the file holds every character in
// order, whatever the buffer kept as room between them.
TEST(RecordWriter, RecordsAndLinesWrittenInPlaceReachTheFileInOrder) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("telvan-records-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const RecordLayout layout(R"("case", I6, 2X, F8.3)");
    std::string expected;
    {
        OutputFile file;
        file.create(dir / "out.txt", "out.txt");
        for (std::int32_t k = 0; expected.size() < (3u << 20); ++k) {
            writeRecords(file, layout, {k, 0.5 * k});
            expected += formatRecords(layout, {k, 0.5 * k});
            if (k % 7 == 0) {
                writeTextLine(file, "a line of free text");
                expected += "a line of free text\r\n";
            }
            // The number of lines written in place goes through 0, 20, 40, 60 and 80 as k
            // advances, which shifts where the records fall within the buffer.
            for (int j = 0; j < (k % 5) * 20; ++j) {
                const std::string line = "in place " + std::to_string(k) + " " + std::to_string(j) + "\r\n";
                // Asks for 40 characters more than are used; commit receives the end of what was
                // really written, so the surplus must not show up in the file.
                char* at = file.room(line.size() + 40);
                line.copy(at, line.size());
                file.commit(at + line.size());
                expected += line;
            }
        }
        // The file is closed before it is read back, so that nothing is still waiting in the
        // buffer.
        file.close();
    }
    std::ifstream in(dir / "out.txt", std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(dir);
    EXPECT_EQ(got.size(), expected.size());
    // Compared as a boolean, so that a failure does not print megabytes of text.
    EXPECT_TRUE(got == expected);
}

TEST(FixedText, AssignmentAndComparison) {
    FixedText<48> banner("Welcome to TELVAN2, version 2.9.2!");
    EXPECT_EQ(banner.view().size(), 48u);
    // The banner has 34 characters, which leaves 48 - 34 = 14 blanks of padding.
    EXPECT_EQ(banner.view().substr(34), std::string(14, ' '));
    FixedText<4> code("MLS");
    // The stored value is "MLS" and one blank: padding at the end is ignored in a comparison, but
    // case and leading blanks count.
    EXPECT_TRUE(code == "MLS");
    EXPECT_FALSE(code == "mls");
    EXPECT_FALSE(code == " MLS");
    FixedText<3> cut("ABCDEF");
    EXPECT_EQ(cut.view(), "ABC");
}

}  // namespace
}  // namespace telvan
