/*
 * Loads a file's text from the data source and sets a free-format reader over it, with the
 * end-of-file flag and record order reset at each open and rewind.
 */
#include "driver/data_file.hpp"

#include "io/io_failure.hpp"

namespace telvan {

void DataFile::open(const DataSource& data, const std::string& name) {
    name_ = name;
    text_ = data.load(name);
    reader_ = std::make_unique<FreeFormatReader>(*text_);
    exhausted = false;
    order = RecordOrder{};
}

void DataFile::skipHeader() {
    if (reader_->skipHeader() == ReadStatus::EndOfFile) {
        if (reader_->unclosedQuoteLine() != 0) throw InputOutputFailure(reader_->unclosedQuoteMessage("header line"));
        throw InputOutputFailure("\"" + name_ + "\" has no header line (the file is empty)");
    }
}

void DataFile::rewind() {
    reader_->rewind();
    exhausted = false;
    order = RecordOrder{};
}

void DataFile::close() {
    // The reader was built on the text, so it goes first.
    reader_.reset();
    text_.reset();
}

}  // namespace telvan
