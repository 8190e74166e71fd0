// Helpers shared by the tests: temporary run directories and file access.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace telvan::testing {

// A fresh directory under the system's temporary directory, removed when
// the object goes out of scope (unless TELVAN_KEEP_TEST_DIRS is set).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / std::string(name); }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, std::string_view content);
std::string readFile(const std::filesystem::path& path);

// Lines of a file with CR LF (or LF) record ends removed.
std::string withUnixLineEnds(std::string_view text);

std::filesystem::path sourceDir();
std::filesystem::path fixtureDir();

}  // namespace telvan::testing
