/*
 * Turns the text of a manifest into a list of entries and compares file contents with it. Parsing
 * is strict: the first malformed or repeated line throws, so a manifest is either taken whole or
 * not at all. Lookup by name feeds the comparison, which gives its reason as a string, empty for
 * agreement. The loader of a single file turns such a reason into an exception, while the
 * directory check gathers the reasons and goes on.
 */
#include "io/data_manifest.hpp"

#include <algorithm>
#include <charconv>

#include "io/io_failure.hpp"

namespace telvan {

namespace {

// Leaves value untouched when c is no hexadecimal digit, so the caller must initialise it.
bool hexDigit(char c, std::uint8_t& value) {
    if (c >= '0' && c <= '9') {
        value = static_cast<std::uint8_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
        value = static_cast<std::uint8_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
        value = static_cast<std::uint8_t>(c - 'A' + 10);
    } else {
        return false;
    }
    return true;
}

// The next field of a line, blanks around it skipped.
std::string_view nextField(std::string_view& line) {
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        line = {};
        return {};
    }
    // The search starts at the field, so with "  12 ab" begin is 2 and end is 4: the field is "12"
    // and " ab" stays in line. For the last field npos becomes the size, because remove_prefix
    // must not go past the end.
    std::size_t end = line.find_first_of(" \t", begin);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view field = line.substr(begin, end - begin);
    line.remove_prefix(end);
    return field;
}

std::string acceptHint() {
    return std::string("if the file was changed on purpose, regenerate the manifest (") + kDataManifestCommand +
           ", in the source tree) or edit the file's line in " + kDataManifestName;
}

}  // namespace

std::optional<DataManifest> DataManifest::loadIfPresent(const std::filesystem::path& directory) {
    const std::filesystem::path path = directory / kDataManifestName;
    std::error_code ec;
    // The status of the link itself is asked for, so a manifest that is a dangling symbolic link
    // counts as present and goes on to the load instead of passing for a directory without one.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return std::nullopt;
    return parse(TextFile::load(path, kDataManifestName));
}

DataManifest DataManifest::parse(const TextFile& text) {
    DataManifest manifest;
    for (std::size_t i = 0; i < text.lineCount(); ++i) {
        std::string_view line = text.line(i);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') continue;
        const std::string where = std::string("\"") + kDataManifestName + "\", line " + std::to_string(i + 1) + ": ";
        const std::string_view sizeField = nextField(line);
        const std::string_view hashField = nextField(line);
        const std::string_view nameField = nextField(line);
        // Checking the third field is enough: once a line runs out, nextField keeps returning
        // empty views, so a missing size or hash leaves the name empty too. A fourth field is
        // refused, hence a listed name cannot contain blanks.
        if (nameField.empty() || !nextField(line).empty()) {
            throw InputOutputFailure(where + "a line must hold the size, the SHA-256 and the name of a file, not \"" +
                                     shownValue(text.line(i)) + "\"");
        }
        ManifestEntry entry;
        entry.name = std::string(nameField);
        const auto [end, error] = std::from_chars(sizeField.data(), sizeField.data() + sizeField.size(), entry.size);
        // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only
        // the end pointer gives it away; a number beyond 64 bits sets the error.
        if (error != std::errc() || end != sizeField.data() + sizeField.size()) {
            throw InputOutputFailure(where + "the size \"" + shownValue(sizeField) + "\" is not a whole number of bytes");
        }
        // The length is tested first because the loop reads up to hashField[63]; it ends at the
        // first bad pair.
        bool hex = hashField.size() == 64;
        for (std::size_t k = 0; hex && k < 32; ++k) {
            std::uint8_t high = 0, low = 0;
            hex = hexDigit(hashField[2 * k], high) && hexDigit(hashField[2 * k + 1], low);
            // The first digit is the high half: "a7" gives 10 << 4 | 7 = 167.
            entry.sha256[k] = static_cast<std::uint8_t>(high << 4 | low);
        }
        if (!hex) throw InputOutputFailure(where + "\"" + shownValue(hashField) + "\" is not a SHA-256 (64 hexadecimal digits)");
        if (manifest.find(entry.name) != nullptr) {
            throw InputOutputFailure(where + "\"" + shownValue(entry.name) + "\" is listed twice");
        }
        manifest.entries_.push_back(std::move(entry));
    }
    return manifest;
}

// The pointer refers into entries_, so it is valid only while the manifest lives and its list is
// unchanged.
const ManifestEntry* DataManifest::find(std::string_view name) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ManifestEntry& e) { return e.name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

std::string DataManifest::mismatch(std::string_view name, std::string_view bytes) const {
    const ManifestEntry* entry = find(name);
    if (entry == nullptr) return {};
    // Sizes go first: a difference there spares the hashing and lets the message tell a shortened
    // file from a longer one.
    if (bytes.size() != entry->size) {
        return "it has " + std::to_string(bytes.size()) + " bytes, the manifest lists " + std::to_string(entry->size) +
               (bytes.size() < entry->size ? " (the file is cut short)" : "");
    }
    const Sha256Digest digest = sha256(bytes);
    if (digest != entry->sha256) {
        return "its SHA-256 is " + toHex(digest) + ", the manifest lists " + toHex(entry->sha256) + " (same size, other bytes)";
    }
    return {};
}

void DataManifest::verify(std::string_view name, std::string_view bytes) const {
    const std::string why = mismatch(name, bytes);
    if (why.empty()) return;
    throw InputOutputFailure("\"" + std::string(name) + "\" differs from the data library's manifest " + kDataManifestName +
                             ": " + why + "; " + acceptHint());
}

TextFile loadDataFile(const std::filesystem::path& directory, const std::string& name, const DataManifest* manifest) {
    TextFile file = TextFile::load(directory / name, name);
    // Verification throws before the return, so a caller never receives a listed file that
    // disagrees.
    if (manifest != nullptr) manifest->verify(name, file.content());
    return file;
}

std::vector<ManifestCheck> checkDataDirectory(const std::filesystem::path& directory) {
    const std::optional<DataManifest> manifest = DataManifest::loadIfPresent(directory);
    if (!manifest) throw InputOutputFailure("\"" + directory.string() + "\" holds no " + kDataManifestName);
    return checkDataDirectory(directory, *manifest);
}

std::vector<ManifestCheck> checkDataDirectory(const std::filesystem::path& directory, const DataManifest& manifest) {
    std::vector<ManifestCheck> checks;
    checks.reserve(manifest.entries().size());
    for (const ManifestEntry& entry : manifest.entries()) {
        ManifestCheck check{entry.name, {}};
        try {
            const TextFile file = TextFile::load(directory / entry.name, entry.name);
            check.problem = manifest.mismatch(entry.name, file.content());
        } catch (const InputOutputFailure& e) {
            check.problem = e.what();
        }
        checks.push_back(std::move(check));
    }
    return checks;
}

}  // namespace telvan
