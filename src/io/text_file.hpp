// A text file held in memory and split into lines.  Lines end at a line
// feed, a carriage return, or a carriage return followed by a line feed;
// the terminators are not part of the line text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace telvan {

struct PlainNumberIndex;

class TextFile {
public:
    TextFile() = default;
    TextFile(std::string name, std::string_view content);

    // Reads the whole file; a file that does not exist or cannot be read is
    // an input failure naming `name`.
    static TextFile load(const std::filesystem::path& path, std::string name);

    std::string_view name() const { return name_; }
    // The bytes of the file as read.
    std::string_view content() const { return std::string_view(text_.get(), size_); }
    std::size_t lineCount() const { return lines_.size(); }
    // The character just past a line is readable: its line end (a line feed
    // or a carriage return) or, after a last line without one, the NUL that
    // ends the text.  Scanners may stop at it without a bounds test.
    std::string_view line(std::size_t index) const {
        const Span& s = lines_[index];
        return std::string_view(text_.get() + s.begin, s.end - s.begin);
    }

    // For a file that many runs read: its readers take the plain numbers of
    // every line from an index (see PlainNumberIndex) converted once, when
    // the first reader of the file is made (a file no run reads is never
    // converted), whichever thread makes it; or at once.
    void indexNumbersOnFirstUse();
    void indexNumbers();
    // The index, converted now if it was not yet; null when the file has
    // none (its readers scan the text).
    const PlainNumberIndex* numbers() const;

private:
    struct Span {
        std::size_t begin;
        std::size_t end;
    };
    // `text` holds `size` bytes of content and a NUL.
    TextFile(std::string name, std::unique_ptr<char[]> text, std::size_t size);

    std::string name_;
    std::unique_ptr<char[]> text_;
    std::size_t size_ = 0;
    std::vector<Span> lines_;
    struct Numbers;
    std::shared_ptr<Numbers> numbers_;
};

}  // namespace telvan
