// Output files of a run (report, spreadsheet, scan file).  They are always
// created new: the creation is exclusive, so an existing file is never
// touched, even one that appears between a check and the creation.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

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

private:
    std::FILE* file_ = nullptr;
    bool inMemory_ = false;
    std::string name_;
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
