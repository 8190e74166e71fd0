// The manifest of a data library: every file with its size and SHA-256,
// one line each ("<size> <sha256> <name>"), written by the generator of
// the library.  A file cut at a record boundary is still a well-formed
// file; the manifest is what notices.  When the run directory holds the
// manifest, every listed file is checked over the bytes the run has read
// anyway, before its first value is used; a file not listed (a user's own)
// is read as it is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/sha256.hpp"
#include "io/text_file.hpp"

namespace telvan {

inline constexpr const char* kDataManifestName = "MANIFEST.sha256";
// How a changed library is accepted: the command that rewrites the manifest.
inline constexpr const char* kDataManifestCommand = "/usr/bin/python3 tools/data_library/make_manifest.py";

struct ManifestEntry {
    std::string name;
    std::uint64_t size = 0;
    Sha256Digest sha256{};
};

class DataManifest {
public:
    // Reads the manifest of `directory`; none when the directory holds no
    // manifest.  A manifest that cannot be read or parsed is an input
    // failure naming its line.
    static std::optional<DataManifest> loadIfPresent(const std::filesystem::path& directory);
    static DataManifest parse(const TextFile& text);

    const std::vector<ManifestEntry>& entries() const { return entries_; }
    const ManifestEntry* find(std::string_view name) const;

    // Why `bytes`, read as the file `name`, differ from the manifest; empty
    // when they agree or the file is not listed.
    std::string mismatch(std::string_view name, std::string_view bytes) const;
    // The same as an input failure: names the file, says that it differs
    // from the manifest and how to accept a file changed on purpose.
    void verify(std::string_view name, std::string_view bytes) const;

private:
    std::vector<ManifestEntry> entries_;
};

// Reads the data file `name` of `directory` (see TextFile::load) and, when
// a manifest is given, checks it before anything else sees it.
TextFile loadDataFile(const std::filesystem::path& directory, const std::string& name, const DataManifest* manifest);

// Every file the manifest of `directory` lists, checked: one result per
// listed file, in the manifest's order (missing and unreadable files
// included).  A directory without a manifest is an input failure.
struct ManifestCheck {
    std::string name;
    std::string problem;  // empty: the file agrees with the manifest
};
std::vector<ManifestCheck> checkDataDirectory(const std::filesystem::path& directory);
std::vector<ManifestCheck> checkDataDirectory(const std::filesystem::path& directory, const DataManifest& manifest);

}  // namespace telvan
