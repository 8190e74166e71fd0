// A read-only data file of the run, held in memory while the run needs it
// (the text may be shared with a data library; the reading position is the run's).
// The first spectral pass reads it through (a malformed record fails when
// the pass reaches it); later passes use the values the pass kept, so the
// file is never read twice.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "atmosphere/absorption_records.hpp"
#include "io/data_source.hpp"
#include "io/free_format_reader.hpp"
#include "io/text_file.hpp"

namespace telvan {

class DataFile {
public:
    // Takes the file from the source (missing: input failure naming it).
    void open(const DataSource& data, const std::string& name);
    bool isOpen() const { return reader_ != nullptr; }
    const std::string& name() const { return name_; }

    FreeFormatReader& reader() { return *reader_; }
    // Consumes the header line; a file without one is an input failure.
    void skipHeader();
    void rewind();
    void close();

    // Set by a line reader that reached the end of the file in this pass.
    bool exhausted = false;
    // The last record a line reader read in this pass.
    RecordOrder order;

private:
    std::string name_;
    std::shared_ptr<const TextFile> text_;  // shared with the data library
    std::unique_ptr<FreeFormatReader> reader_;
};

}  // namespace telvan
