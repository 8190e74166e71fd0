/*
 * Provides scratch directories and whole-file reads and writes for tests. Files are opened in
 * binary mode, so CR LF pairs survive until a caller strips them explicitly. File access failures
 * throw, while failures to remove a directory are ignored.
 */
#include "support/test_support.hpp"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace telvan::testing {

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / ("telvan-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
        // False means the name already exists, so the loop tries another; other failures throw.
        // The counter keeps names distinct within the process even if the random value repeats.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    if (std::getenv("TELVAN_KEEP_TEST_DIRS") != nullptr) return;
    std::error_code ec;
    // The error_code overload reports failure without throwing, since an exception escaping a
    // destructor would terminate the test program.
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string withUnixLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly before an LF is dropped: "a\r\nb\r" becomes "a\nb\r".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

std::filesystem::path sourceDir() { return TELVAN_SOURCE_DIR; }
std::filesystem::path fixtureDir() { return sourceDir() / "tests" / "fixtures"; }

}  // namespace telvan::testing
