// What the benchmark programs share.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace telvan::bench {

// The whole file, bytes as they are.
inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace telvan::bench
