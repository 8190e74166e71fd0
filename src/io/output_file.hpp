// Output files of a run (report, spreadsheet, scan file).  They are always
// created new: the creation is exclusive, so an existing file is never
// touched, even one that appears between a check and the creation.
// Records are buffered and written in pieces that end at a record end; a
// write that fails names the system's reason and leaves the file ending at
// the last whole piece.  Where the file system can (Linux), disk space for
// the next piece and a stop marker is held ahead of the end of the file,
// so that when the disk fills up every file still takes its buffered
// records and the marker; the space is given back at the close.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "io/record_writer.hpp"

namespace telvan {

class OutputFile : public RecordSink {
public:
    OutputFile();
    ~OutputFile() override;

    // Creates the file; an existing file (or any failure) is an input/output
    // failure naming `name`.
    void create(const std::filesystem::path& path, std::string name);
    // An output kept in memory instead of a file: what is written stays in
    // the buffer until takeText() or dropText() (embedded runs, helpers of
    // a run on several threads).
    void createInMemory(std::string name);
    bool isOpen() const { return file_ != nullptr || inMemory_; }
    bool inMemory() const { return inMemory_; }
    // What was written since the last take or drop (in memory only).
    std::string takeText();
    void dropText();
    // Appends text written elsewhere, as if written here.
    void append(std::string_view text);
    const std::string& name() const { return name_; }

    void written() override;
    // Writes what is buffered; a failure names the file.
    void flush();
    void close();
    // Ends the file of a run that stops: what is buffered, an empty line
    // and the `marker` line, or when the disk cannot take them all, the
    // marker alone after the records already written.  Never throws.
    void closeWithMarker(std::string_view marker);

private:
    bool writeOut(const char* data, std::size_t size, int& error);
    bool writePiece(const char* data, std::size_t size, int& error);
    // What is buffered, as one piece; what was written leaves the buffer.
    bool writePending(int& error);
    // Holds disk space up to `wanted` bytes past the end of the file, or
    // at least `needed`; 0, or the error (no space) when not even that.
    int reserve(off_t wanted, off_t needed);
    void releaseReserve();
    // Sets the amount buffered at which the lines written in place next
    // call written(): where it would flush or hold more space.
    void nextCall();
    // After a flush: the buffer's room for the largest piece, once the file
    // has grown past the size of its first pieces.
    void roomForPieces();

    std::FILE* file_ = nullptr;
    bool inMemory_ = false;
    std::string name_;
    off_t written_ = 0;   // bytes in the file
    off_t reserved_ = 0;  // end of the space held
    bool reserving_ = true;
};

// The console of the interactive build.
class ConsoleSink : public RecordSink {
public:
    explicit ConsoleSink(std::FILE* stream) : RecordSink("\n"), stream_(stream) {}
    void written() override;

private:
    std::FILE* stream_;
};

}  // namespace telvan
