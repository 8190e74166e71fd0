#include "io/output_file.hpp"

#include <cerrno>
#include <cstring>

#include "io/io_failure.hpp"

namespace telvan {

namespace {
// What is buffered goes to the file in pieces of about this size, each with
// one write of the C library's own (the stream is unbuffered).
constexpr std::size_t kFlushThreshold = 1 << 16;
}

OutputFile::OutputFile() : RecordSink("\r\n") {
    writtenCall_ = kFlushThreshold;
    growth_ = kFlushThreshold;
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        // Destruction during unwinding: keep what was written, report nothing.
        if (pending() != 0) std::fwrite(pendingData(), 1, pending(), file_);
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
    std::setvbuf(file_, nullptr, _IONBF, 0);
}

void OutputFile::createInMemory(std::string name) {
    name_ = std::move(name);
    inMemory_ = true;
}

std::string OutputFile::takeText() {
    std::string text(pendingData(), pending());
    discardPending();
    return text;
}

void OutputFile::dropText() { discardPending(); }

void OutputFile::append(std::string_view text) {
    if (text.empty()) return;
    char* at = room(text.size());
    text.copy(at, text.size());
    commit(at + text.size());
}

void OutputFile::written() {
    if (file_ != nullptr && pending() >= kFlushThreshold) flush();
}

void OutputFile::flush() {
    if (file_ == nullptr || pending() == 0) return;
    const std::size_t size = pending();
    const std::size_t n = std::fwrite(pendingData(), 1, size, file_);
    discardPending();
    if (n == size && std::fflush(file_) == 0) return;
    throw InputOutputFailure("cannot write to \"" + name_ + "\"");
}

void OutputFile::close() {
    if (inMemory_) {
        inMemory_ = false;
        releaseBuffer();
        return;
    }
    if (file_ == nullptr) return;
    std::FILE* f = file_;
    const std::size_t size = pending();
    file_ = nullptr;
    bool ok = true;
    if (size != 0) ok = std::fwrite(pendingData(), 1, size, f) == size;
    releaseBuffer();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw InputOutputFailure("cannot write to \"" + name_ + "\"");
}

void ConsoleSink::written() {
    settle();
    std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    std::fflush(stream_);
    buffer_.clear();
}

}  // namespace telvan
