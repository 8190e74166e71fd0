#include "io/text_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <mutex>

#include "io/io_failure.hpp"
#include "io/plain_number_index.hpp"

namespace telvan {

namespace {

// A descriptor closed when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

// Room for `size` bytes and the NUL after them, not initialised (the read
// fills it).
std::unique_ptr<char[]> textBuffer(std::size_t size) {
    return std::unique_ptr<char[]>(new char[size + 1]);
}

}  // namespace

TextFile::TextFile(std::string name, std::string_view content)
    : TextFile(std::move(name), [&] {
          std::unique_ptr<char[]> text = textBuffer(content.size());
          if (!content.empty()) std::memcpy(text.get(), content.data(), content.size());
          text[content.size()] = '\0';
          return text;
      }(), content.size()) {}

TextFile::TextFile(std::string name, std::unique_ptr<char[]> text, std::size_t size)
    : name_(std::move(name)), text_(std::move(text)), size_(size) {
    const char* data = text_.get();
    const std::size_t n = size;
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

struct TextFile::Numbers {
    std::once_flag converted;
    PlainNumberIndex index;
};

void TextFile::indexNumbersOnFirstUse() { numbers_ = std::make_shared<Numbers>(); }

void TextFile::indexNumbers() {
    indexNumbersOnFirstUse();
    numbers();
}

const PlainNumberIndex* TextFile::numbers() const {
    if (numbers_ == nullptr) return nullptr;
    std::call_once(numbers_->converted, [this] { numbers_->index = PlainNumberIndex::of(*this); });
    return &numbers_->index;
}

TextFile TextFile::load(const std::filesystem::path& path, std::string name) {
    // Opened, sized and read through its descriptor: four system calls for
    // a file, none of them a walk of the path but the opening.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            throw InputOutputFailure("cannot open \"" + name + "\": it is a directory");
        }
        throw InputOutputFailure("cannot open \"" + name + "\": the file does not exist or cannot be read");
    }
    const Descriptor open{fd};
    struct stat status {};
    const bool sized = ::fstat(fd, &status) == 0;
    if (sized && S_ISDIR(status.st_mode)) throw InputOutputFailure("cannot open \"" + name + "\": it is a directory");
    // One byte more than the size: a read that fills less than asked is the
    // end of the file, without a second read to find it.
    const bool regular = sized && S_ISREG(status.st_mode) && status.st_size >= 0 &&
                         static_cast<std::uintmax_t>(status.st_size) < (std::uintmax_t{1} << 40);
    std::size_t capacity = regular ? static_cast<std::size_t>(status.st_size) + 1 : 65536;
    std::unique_ptr<char[]> text = textBuffer(capacity);
    std::size_t used = 0;
    for (;;) {
        const ssize_t n = ::read(fd, text.get() + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw InputOutputFailure("cannot read \"" + name + "\"");
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
        // A regular file gives less than asked only at its end.
        if (used < capacity) {
            if (regular) break;
            continue;
        }
        // The file grew, or its size was unknown.
        std::unique_ptr<char[]> larger = textBuffer(2 * capacity);
        std::memcpy(larger.get(), text.get(), used);
        text = std::move(larger);
        capacity *= 2;
    }
    text[used] = '\0';
    return TextFile(std::move(name), std::move(text), used);
}

}  // namespace telvan
