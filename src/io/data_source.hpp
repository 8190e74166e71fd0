// Where a run finds its data files: read from a directory when the run
// needs them, or taken from a data library loaded once (then shared,
// read-only, between runs and threads).  A name the library lacks is read
// from its directory, so a missing file fails with the same message either
// way.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "io/text_file.hpp"

namespace telvan {

class DataSource {
public:
    using Files = std::map<std::string, std::shared_ptr<const TextFile>, std::less<>>;

    DataSource() = default;
    // NOLINTNEXTLINE: a directory is a data source
    DataSource(std::filesystem::path directory, const Files* files = nullptr)
        : directory_(std::move(directory)), files_(files) {}

    const std::filesystem::path& directory() const { return directory_; }

    std::shared_ptr<const TextFile> load(const std::string& name) const {
        if (files_ != nullptr) {
            const auto found = files_->find(name);
            if (found != files_->end()) return found->second;
        }
        return std::make_shared<const TextFile>(TextFile::load(directory_ / name, name));
    }

private:
    std::filesystem::path directory_{"."};
    const Files* files_ = nullptr;
};

}  // namespace telvan
