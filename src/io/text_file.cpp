#include "io/text_file.hpp"

#include <fstream>
#include <iterator>
#include <sstream>

#include "io/io_failure.hpp"

namespace telvan {

TextFile::TextFile(std::string name, std::string content)
    : name_(std::move(name)), content_(std::move(content)) {
    const char* data = content_.data();
    const std::size_t n = content_.size();
    lines_.reserve(n / 24 + 1);
    std::size_t begin = 0;
    while (begin < n) {
        // The next line end: a line feed, a carriage return, or both.
        std::size_t i = begin;
        while (i < n && data[i] != '\n' && data[i] != '\r') ++i;
        lines_.push_back({begin, i});
        if (i < n && data[i] == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
        begin = i + 1;
    }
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
