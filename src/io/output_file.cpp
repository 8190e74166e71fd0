#include "io/output_file.hpp"

#include <cerrno>
#include <cstring>

#include "io/io_failure.hpp"

namespace telvan {

namespace {
constexpr std::size_t kFlushThreshold = 1 << 16;
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        // Destruction during unwinding: keep what was written, report nothing.
        if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
        std::fclose(file_);
    }
}

void OutputFile::create(const std::filesystem::path& path, std::string name) {
    name_ = std::move(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw InputOutputFailure("cannot create \"" + name_ + "\": a directory of that name exists");
    }
    // "x": exclusive creation, fails when the file exists.
    file_ = std::fopen(path.c_str(), "wbx");
    if (file_ == nullptr) {
        const int error = errno;
        if (error == EEXIST) {
            throw InputOutputFailure("cannot create \"" + name_ + "\": the file already exists (earlier results are never overwritten)");
        }
        throw InputOutputFailure("cannot create \"" + name_ + "\": " + std::strerror(error));
    }
}

void OutputFile::written() {
    if (buffer_.size() >= kFlushThreshold) flush();
}

void OutputFile::flush() {
    if (file_ == nullptr || buffer_.empty()) return;
    const std::size_t size = buffer_.size();
    const std::size_t n = std::fwrite(buffer_.data(), 1, size, file_);
    buffer_.clear();
    if (n == size && std::fflush(file_) == 0) return;
    throw InputOutputFailure("cannot write to \"" + name_ + "\"");
}

void OutputFile::close() {
    if (file_ == nullptr) return;
    std::FILE* f = file_;
    std::string pending;
    pending.swap(buffer_);
    file_ = nullptr;
    bool ok = true;
    if (!pending.empty()) ok = std::fwrite(pending.data(), 1, pending.size(), f) == pending.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw InputOutputFailure("cannot write to \"" + name_ + "\"");
}

void ConsoleSink::written() {
    std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    std::fflush(stream_);
    buffer_.clear();
}

}  // namespace telvan
