#include "io/text_file.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

#include "io/io_failure.hpp"

namespace telvan {

TextFile::TextFile(std::string name, std::string content)
    : name_(std::move(name)), content_(std::move(content)) {
    std::size_t begin = 0;
    std::size_t i = 0;
    const std::size_t n = content_.size();
    while (i < n) {
        const char c = content_[i];
        if (c == '\n' || c == '\r') {
            lines_.push_back({begin, i});
            if (c == '\r' && i + 1 < n && content_[i + 1] == '\n') ++i;
            ++i;
            begin = i;
        } else {
            ++i;
        }
    }
    // A last line without a terminator still counts.
    if (begin < n) lines_.push_back({begin, n});
}

TextFile TextFile::load(const std::filesystem::path& path, std::string name) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw InputOutputFailure("cannot open \"" + name + "\": it is a directory");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputOutputFailure("cannot open \"" + name + "\": the file does not exist or cannot be read");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw InputOutputFailure("cannot read \"" + name + "\"");
    return TextFile(std::move(name), std::move(buffer).str());
}

}  // namespace telvan
