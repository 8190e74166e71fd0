// Runs on the shipped data library with its manifest: a file cut short at a
// line end is still a well-formed file, and only the manifest notices.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/run_fixture.hpp"

namespace telvan::testing {
namespace {

// The shipped library and its manifest in a fresh run directory.
class ShippedLibrary {
public:
    ShippedLibrary() {
        for (const auto& e : std::filesystem::directory_iterator(sourceDir() / "data")) {
            if (e.path().filename() != "README.md") std::filesystem::copy_file(e.path(), dir_ / e.path().filename().string());
        }
    }
    // Keeps the first half of the file's lines.
    void cutAtLineEnd(const std::string& name) const {
        const std::string text = readFile(dir_ / name);
        std::size_t lines = 0;
        for (const char c : text) lines += c == '\n';
        std::size_t end = 0;
        for (std::size_t kept = 0; kept < lines / 2; ++kept) end = text.find('\n', end) + 1;
        writeFile(dir_ / name, text.substr(0, end));
    }
    RunResult run() const {
        const std::string deck = readFile(sourceDir() / "examples" / "reference-am15.inp");
        writeFile(dir_ / "TELVAN2.INP", deck);
        const std::string command = "cd '" + dir_.path().string() + "' && '" TELVAN_BATCH_PROGRAM "' > .console 2>&1";
        const int raw = std::system(command.c_str());
        RunResult r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.console = readFile(dir_ / ".console");
        return r;
    }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
};

TEST(DataManifestRun, FileCutAtALineEndIsAnInputFailure) {
    for (const char* name : {"Abs_H2O.dat", "Spctrm_1.dat", "Abs_O3UV.dat", "LiteSoil.dat"}) {
        const ShippedLibrary lib;
        lib.cutAtLineEnd(name);
        const RunResult r = lib.run();
        EXPECT_EQ(r.status, 4) << name << ": " << r.console;
        EXPECT_NE(r.console.find(std::string("TELVAN2: input/output failure: \"") + name +
                                 "\" differs from the data library's manifest MANIFEST.sha256: it has "),
                  std::string::npos)
            << r.console;
        EXPECT_NE(r.console.find("(the file is cut short); if the file was changed on purpose, regenerate the manifest"),
                  std::string::npos)
            << r.console;
        EXPECT_NE(readFile(lib.dir() / "TELVAN2.OUT").find("*** RUN STOPPED *** input/output failure: \"" + std::string(name)),
                  std::string::npos);
    }
}

TEST(DataManifestRun, WithoutTheManifestAndForUnlistedFilesTheRunGoesOn) {
    // Intact library with its manifest: the reference result.
    const ShippedLibrary intact;
    ASSERT_EQ(intact.run().status, 0);
    EXPECT_NE(readFile(intact.dir() / "TELVAN2.OUT").find("894.24"), std::string::npos);

    // A user's own data set (no manifest) is read as it is, cut or not.
    const ShippedLibrary own;
    std::filesystem::remove(own.dir() / "MANIFEST.sha256");
    own.cutAtLineEnd("Abs_H2O.dat");
    EXPECT_EQ(own.run().status, 0);

    // A file the manifest does not list is not checked.
    const ShippedLibrary unlisted;
    const std::string manifest = readFile(unlisted.dir() / "MANIFEST.sha256");
    const std::size_t at = manifest.find(" Abs_H2O.dat\n");
    const std::size_t begin = manifest.rfind('\n', at) + 1;
    writeFile(unlisted.dir() / "MANIFEST.sha256", manifest.substr(0, begin) + manifest.substr(at + 13));
    unlisted.cutAtLineEnd("Abs_H2O.dat");
    EXPECT_EQ(unlisted.run().status, 0);
}

}  // namespace
}  // namespace telvan::testing
