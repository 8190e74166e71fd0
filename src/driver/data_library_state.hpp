// What a loaded data library holds: the text of every data file, shared by
// the runs that read it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "io/data_manifest.hpp"
#include "io/data_source.hpp"
#include "telvan/telvan.hpp"

namespace telvan {

struct DataLibrary::State {
    std::filesystem::path directory;
    DataSource::Files files;
    std::vector<std::string> missing;
    std::optional<DataManifest> manifest;
    DataSource source;
};

}  // namespace telvan
