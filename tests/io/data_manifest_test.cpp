// SHA-256 against published test vectors and the manifest of a data
// library: parsing, the checks of a file read into memory, and a
// directory checked as a whole.
#include <gtest/gtest.h>

#include <string>

#include "io/data_manifest.hpp"
#include "io/io_failure.hpp"
#include "support/test_support.hpp"

namespace telvan {
namespace {

TEST(Sha256, PublishedVectorsAndBothCompressionsAgree) {
    // FIPS 180-4 examples; the 56-byte message needs a second padding block.
    EXPECT_EQ(toHex(sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(toHex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(toHex(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding falls in a block of its own.
    EXPECT_EQ(toHex(sha256(std::string(1000000, 'a'))), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // Every length around the block and padding boundaries, and a long
    // message: the processor's SHA instructions (when present) and the
    // plain compression give the same digest.
    std::string bytes;
    // The text holds exactly n bytes at each comparison, from empty to 299, which crosses the step
    // at 55 and 56 bytes, where the padding no longer fits in the same block, and its repeats 64
    // bytes apart.
    for (std::size_t n = 0; n < 300; ++n) {
        EXPECT_EQ(sha256(bytes), sha256Portable(bytes)) << n << " bytes";
        // The cast keeps the low eight bits: 7, 158, then 309 becomes 53. As 151 is odd, the
        // pattern repeats only after 256 bytes.
        bytes.push_back(static_cast<char>(n * 151 + 7));
    }
    // resize keeps the 300 bytes already there and fills up the rest. The length is 1562 blocks
    // and 35 bytes, so the last block is partly filled.
    bytes.resize(100003, '\x9c');
    EXPECT_EQ(sha256(bytes), sha256Portable(bytes));
}

TEST(DataManifest, ParsesAndRefusesMalformedLines) {
    const std::string digest = toHex(sha256("1 2\n"));
    // The comment and the empty line must add no entry, so the single entry comes from the third
    // line. Its size, 4, counts the newline of "1 2\n".
    const DataManifest m = DataManifest::parse(TextFile("MANIFEST.sha256", "# comment\n\n4 " + digest + " A.dat\n"));
    ASSERT_EQ(m.entries().size(), 1u);
    EXPECT_EQ(m.entries()[0].size, 4u);
    EXPECT_EQ(m.mismatch("A.dat", "1 2\n"), "");
    EXPECT_EQ(m.mismatch("Other.dat", "anything"), "");  // not listed: not checked

    struct Case {
        std::string line;
        const char* expected;
    };
    const Case cases[] = {
        {"4 " + digest, "line 1: a line must hold the size, the SHA-256 and the name of a file"},
        {"4 " + digest + " A.dat extra", "line 1: a line must hold the size"},
        {"-4 " + digest + " A.dat", "line 1: the size \"-4\" is not a whole number of bytes"},
        {"4 " + digest.substr(1) + " A.dat", "is not a SHA-256 (64 hexadecimal digits)"},
        {"4 " + digest.substr(1) + "g A.dat", "is not a SHA-256"},
        {"4 " + digest + " A.dat\n4 " + digest + " A.dat", "line 2: \"A.dat\" is listed twice"},
    };
    for (const Case& c : cases) {
        try {
            DataManifest::parse(TextFile("MANIFEST.sha256", c.line));
            // Reached only when parse accepts the bad line. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.line;
        } catch (const InputOutputFailure& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("\"MANIFEST.sha256\", line "), std::string::npos) << e.what();
        }
    }
}

TEST(DataManifest, NamesTheFileAndHowToAcceptAChange) {
    // The listed file has 8 bytes, and the cases below offer 4 bytes, 12 bytes, and 8 bytes with
    // one digit changed. Only in the last does the size agree, so the digest has to find the
    // difference.
    const DataManifest m = DataManifest::parse(TextFile("MANIFEST.sha256", "8 " + toHex(sha256("1 2\n3 4\n")) + " A.dat\n"));
    struct Case {
        const char* bytes;
        const char* why;
    };
    // The semicolon after "lists 8" in the second case matters: it shows that a file that is too
    // long does not get the remark about being cut short.
    const Case cases[] = {
        {"1 2\n", "it has 4 bytes, the manifest lists 8 (the file is cut short)"},
        {"1 2\n3 4\n5 6\n", "it has 12 bytes, the manifest lists 8;"},
        {"1 2\n3 5\n", "(same size, other bytes)"},
    };
    for (const Case& c : cases) {
        try {
            m.verify("A.dat", c.bytes);
            ADD_FAILURE() << c.bytes;
        } catch (const InputOutputFailure& e) {
            const std::string message = e.what();
            // Position 0 requires the message to begin with the file name, while the reason and
            // the script to run may stand anywhere after it.
            EXPECT_EQ(message.rfind("\"A.dat\" differs from the data library's manifest MANIFEST.sha256: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
            EXPECT_NE(message.find("tools/data_library/make_manifest.py"), std::string::npos) << message;
        }
    }
    EXPECT_NO_THROW(m.verify("A.dat", "1 2\n3 4\n"));
}

TEST(DataManifest, ChecksADirectory) {
    const testing::TempDir dir;
    testing::writeFile(dir / "A.dat", "1 2\n");
    testing::writeFile(dir / "B.dat", "3 4\n");
    // A.dat agrees, B.dat has the right size but the digest of "3 5\n", and C.dat is listed
    // without being written. One directory thus gives a good file, a changed one and a missing
    // one.
    testing::writeFile(dir / "MANIFEST.sha256", "4 " + toHex(sha256("1 2\n")) + " A.dat\n4 " + toHex(sha256("3 5\n")) +
                                                    " B.dat\n4 " + toHex(sha256("")) + " C.dat\n");
    const std::vector<ManifestCheck> checks = checkDataDirectory(dir.path());
    // The size is asserted because the lines below index the list. Problems come back as text in
    // the result, so a bad file does not hide the ones after it.
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].problem, "");
    EXPECT_NE(checks[1].problem.find("same size, other bytes"), std::string::npos) << checks[1].problem;
    EXPECT_NE(checks[2].problem.find("cannot open \"C.dat\""), std::string::npos) << checks[2].problem;
    // Given the path of a plain data file, loading returns an empty optional and does not throw.
    EXPECT_FALSE(DataManifest::loadIfPresent(dir / "A.dat").has_value());
}

// The shipped library agrees with its manifest: a generator that changed a
// file without rewriting the manifest is caught here.
TEST(DataManifest, ShippedLibraryAgreesWithItsManifest) {
    // EXPECT lets the loop go on after a mismatch, so one run names each file that disagrees.
    for (const ManifestCheck& c : checkDataDirectory(testing::sourceDir() / "data")) {
        EXPECT_EQ(c.problem, "") << c.name << " (rewrite the manifest with " << kDataManifestCommand << ")";
    }
}

}  // namespace
}  // namespace telvan
