// Where a run finds its data files: read from a directory when the run
// needs them (checked against the directory's manifest when it has one),
// or taken from a data library loaded and checked once, then shared,
// read-only, between runs and threads.  A name the library lacks is read
// from its directory, so a missing file fails with the same message either
// way.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "io/data_manifest.hpp"
#include "io/io_failure.hpp"
#include "io/text_file.hpp"

namespace telvan {

class DataSource {
public:
    // A file of a loaded library: its text, or why the library refuses it
    // (it differs from the manifest).
    struct Entry {
        std::shared_ptr<const TextFile> text;
        std::string problem;
    };
    using Files = std::map<std::string, Entry, std::less<>>;

    DataSource() = default;
    // NOLINTNEXTLINE: a directory is a data source
    DataSource(std::filesystem::path directory, const Files* files = nullptr, const DataManifest* manifest = nullptr)
        : directory_(std::move(directory)), files_(files), manifest_(manifest) {}

    const std::filesystem::path& directory() const { return directory_; }

    std::shared_ptr<const TextFile> load(const std::string& name) const {
        if (files_ != nullptr) {
            const auto found = files_->find(name);
            if (found != files_->end()) {
                if (found->second.text == nullptr) throw InputOutputFailure(found->second.problem);
                return found->second.text;
            }
        }
        return std::make_shared<const TextFile>(loadDataFile(directory_, name, manifest_));
    }

private:
    std::filesystem::path directory_{"."};
    const Files* files_ = nullptr;
    const DataManifest* manifest_ = nullptr;
};

}  // namespace telvan
