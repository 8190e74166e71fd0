#include "io/output_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "io/io_failure.hpp"

namespace telvan {

namespace {
// What is buffered goes to the file in pieces, each with one write of its
// own (the stream is unbuffered): as large as the file already is, from
// 64 kB up to 1 MB.  A large piece is cheap for the system (a page cache
// that keeps a file in folios of several pages, as ext4 does, makes them as
// large as the write allows: 0.93 MB written to ext4 in pieces of 1 MB took
// 0.17-0.19 ms, in pieces of 64 kB 0.31-0.34 ms); a small file keeps small
// pieces, and so loses no more than 64 kB to a write that fails.
constexpr off_t kLeastPiece = 1 << 16;
constexpr off_t kMostPiece = 1 << 20;
std::size_t piece(off_t written) { return static_cast<std::size_t>(std::clamp(written, kLeastPiece, kMostPiece)); }
// The buffer grows by at least this much at a time.
constexpr std::size_t kGrowth = 1 << 16;
// The pieces of a file's first quarter megabyte are at most that large.
constexpr off_t kFirstPieces = kMostPiece / 4;
// Disk space is held for what is buffered, the stop marker and the records
// of the next step, so that a file system that fills up still takes every
// file's buffered records and its marker.
constexpr off_t kMarkerRoom = 1 << 12;
constexpr off_t kStep = 1 << 14;
// Held ahead at once while the disk has room: as much as the file already
// has, from 64 kB up to 1 MB, so that holding space costs a system call per
// megabyte of a large file (one per step would double the time of a run
// with a large spreadsheet), and a small file holds little more than it
// takes (on a memory file system the space held is memory, cleared when it
// is taken and freed at the close).
constexpr off_t kLeastAhead = 1 << 16;
constexpr off_t kMostAhead = 1 << 20;
off_t ahead(off_t written) { return std::clamp(written, kLeastAhead, kMostAhead); }

std::string reason(int error) { return std::strerror(error); }

}  // namespace

OutputFile::OutputFile() : RecordSink("\r\n") {
    // Lines written straight into the buffer call written() at every line
    // once a step is buffered.
    writtenCall_ = kStep;
    growth_ = kGrowth;
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        // Destruction during unwinding: keep what was written, report nothing.
        int error = 0;
        if (pending() != 0) writeOut(pendingData(), pending(), error);
        releaseReserve();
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
        throw InputOutputFailure("cannot create \"" + name_ + "\": " + reason(error));
    }
    std::setvbuf(file_, nullptr, _IONBF, 0);
    written_ = 0;
    reserved_ = 0;
    reserving_ = true;
    writtenCall_ = kStep;
    // A disk too full for this is seen at the first step.
    reserve(kMarkerRoom + 2 * kStep, kMarkerRoom);
    // Room for the pieces of a file's first quarter megabyte and the lines
    // after them; a larger file takes the room of the largest piece once,
    // at a flush (see roomForPieces).  The buffer is not moved as it grows,
    // and a small file's buffer spreads over no more memory than it needs.
    buffer_.reserve(static_cast<std::size_t>(kFirstPieces) + 4 * kGrowth);
}

void OutputFile::roomForPieces() {
    if (written_ >= kFirstPieces) buffer_.reserve(static_cast<std::size_t>(kMostPiece) + 4 * kGrowth);
}

int OutputFile::reserve(off_t wanted, off_t needed) {
#if defined(__linux__)
    if (!reserving_ || reserved_ >= written_ + needed) return 0;
    for (const off_t size : {wanted, needed}) {
        const off_t from = reserved_ > written_ ? reserved_ : written_;
        const off_t to = written_ + size;
        if (to <= from) return 0;
        if (fallocate(fileno(file_), FALLOC_FL_KEEP_SIZE, from, to - from) == 0) {
            reserved_ = to;
            return 0;
        }
        const int error = errno;
        if (error != ENOSPC && error != EDQUOT) {
            // A file system that cannot hold space: the writes go as they come.
            reserving_ = false;
            return 0;
        }
        if (size == needed) return error;
    }
#else
    (void)wanted;
    (void)needed;
#endif
    return 0;
}

void OutputFile::releaseReserve() {
#if defined(__linux__)
    // Gives back the space held beyond the end of the file.
    if (reserved_ > written_ && ftruncate(fileno(file_), written_) == 0) reserved_ = written_;
#endif
}

bool OutputFile::writeOut(const char* data, std::size_t size, int& error) {
    const int fd = fileno(file_);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            // The file ends where the last whole piece ended: no record is
            // left cut in the middle.
            if (done != 0 && ftruncate(fd, written_) == 0) lseek(fd, written_, SEEK_SET);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    written_ += static_cast<off_t>(size);
    return true;
}

bool OutputFile::writePiece(const char* data, std::size_t size, int& error) {
    const off_t n = static_cast<off_t>(size);
    error = reserve(n + kMarkerRoom + ahead(written_), n + kMarkerRoom);
    return error == 0 && writeOut(data, size, error);
}

bool OutputFile::writePending(int& error) {
    const char* data = pendingData();
    const std::size_t size = pending();
    if (writePiece(data, size, error)) return true;
    // The piece is cut off again.  Written once more in pieces of 64 kB,
    // each ending at a record end, up to the first that fails: the file
    // loses no more records to the failure than with small pieces.
    constexpr std::size_t kSmall = static_cast<std::size_t>(kLeastPiece);
    std::size_t done = 0;
    bool whole = true;
    while (done < size && whole) {
        std::size_t end = size;
        if (size - done > kSmall) {
            const void* recordEnd = std::memchr(data + done + kSmall - 1, '\n', size - done - kSmall + 1);
            if (recordEnd != nullptr) end = static_cast<std::size_t>(static_cast<const char*>(recordEnd) - data) + 1;
        }
        int failure = 0;
        whole = writePiece(data + done, end - done, failure);
        if (whole) done = end;
    }
    if (done != 0) buffer().erase(0, done);
    return whole;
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
    if (file_ == nullptr) return;  // in memory: the buffer keeps what is written
    if (pending() >= piece(written_)) {
        flush();
        return;
    }
    // Space for what is buffered, the marker and the next step; when the
    // disk has none, that is said now, while the space held takes the
    // buffered records and the marker.
    const off_t n = static_cast<off_t>(pending());
    if (reserving_ && reserved_ < written_ + n + kMarkerRoom + kStep) {
        const int error = reserve(n + kMarkerRoom + ahead(written_), n + kMarkerRoom + kStep);
        if (error != 0) throw InputOutputFailure("cannot write to \"" + name_ + "\": " + reason(error));
    }
    nextCall();
}

void OutputFile::nextCall() {
    // The first amount buffered at which written() has something to do:
    // the flush, or more space to hold (what is buffered, the marker and
    // the next step beyond the space held); never below a step.
    off_t next = static_cast<off_t>(piece(written_));
    if (reserving_) {
        const off_t uncovered = reserved_ - written_ - kMarkerRoom - kStep + 1;
        if (uncovered < next) next = uncovered;
    }
    writtenCall_ = next > kStep ? static_cast<std::size_t>(next) : static_cast<std::size_t>(kStep);
}

void OutputFile::flush() {
    if (file_ == nullptr || pending() == 0) return;
    int error = 0;
    if (!writePending(error)) {
        throw InputOutputFailure("cannot write to \"" + name_ + "\": " + reason(error));
    }
    discardPending();
    roomForPieces();
    nextCall();
}

void OutputFile::close() {
    if (inMemory_) {
        inMemory_ = false;
        releaseBuffer();
        return;
    }
    if (file_ == nullptr) return;
    int error = 0;
    bool ok = pending() == 0 || writePending(error);
    releaseReserve();
    releaseBuffer();
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) throw InputOutputFailure("cannot write to \"" + name_ + "\": " + reason(error));
}

void OutputFile::closeWithMarker(std::string_view marker) {
    if (file_ == nullptr) return;
    std::string& text = buffer();
    const std::size_t records = text.size();
    text.append(lineEnd());
    text.append(marker);
    text.append(lineEnd());
    int error = 0;
    // The buffered records and the marker; when they do not fit, the
    // marker alone after the last piece written, in the room held for it.
    if (!writeOut(text.data(), text.size(), error)) {
        writeOut(text.data() + records, text.size() - records, error);
    }
    releaseReserve();
    releaseBuffer();
    std::fclose(file_);
    file_ = nullptr;
}

void ConsoleSink::written() {
    settle();
    std::fwrite(buffer_.data(), 1, buffer_.size(), stream_);
    std::fflush(stream_);
    buffer_.clear();
}

}  // namespace telvan
