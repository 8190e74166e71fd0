#include "io/text_file.hpp"

#include <cstdio>
#include <cstring>
#include <memory>

#include "io/io_failure.hpp"

namespace telvan {

namespace {

struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

TextFile::TextFile(std::string name, std::string content)
    : name_(std::move(name)), content_(std::move(content)) {
    const char* data = content_.data();
    const std::size_t n = content_.size();
    lines_.reserve(n / 24 + 1);
    std::size_t begin = 0;
    if (std::memchr(data, '\r', n) == nullptr) {
        // Line feeds only (the data files as they are shipped): the library
        // search finds each line end.
        while (begin < n) {
            const void* feed = std::memchr(data + begin, '\n', n - begin);
            const std::size_t end = feed != nullptr ? static_cast<std::size_t>(static_cast<const char*>(feed) - data) : n;
            lines_.push_back({begin, end});
            begin = end + 1;
        }
        return;
    }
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
    const std::unique_ptr<std::FILE, CloseFile> in(std::fopen(path.c_str(), "rb"));
    if (!in) throw InputOutputFailure("cannot open \"" + name + "\": the file does not exist or cannot be read");
    // The whole file in as few reads as its size allows, straight into the
    // text (no stream buffer between).
    std::setvbuf(in.get(), nullptr, _IONBF, 0);
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::string content;
    // One byte more than the size: a read that fills less than asked is the
    // end of the file, without a second read to find it.
    content.resize(!ec && size < (std::uintmax_t{1} << 40) ? static_cast<std::size_t>(size) + 1 : 65536);
    std::size_t used = 0;
    for (;;) {
        used += std::fread(content.data() + used, 1, content.size() - used, in.get());
        if (used < content.size()) break;
        content.resize(2 * content.size());  // the file grew, or its size was unknown
    }
    if (std::ferror(in.get())) throw InputOutputFailure("cannot read \"" + name + "\"");
    content.resize(used);
    return TextFile(std::move(name), std::move(content));
}

}  // namespace telvan
