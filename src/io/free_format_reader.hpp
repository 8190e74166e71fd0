// List-directed ("free-format") reading of decks and data files.
//
// A read takes an ordered list of destinations (whole numbers, reals,
// fixed-length texts) and fills them from values separated by blanks,
// commas or line ends.  Every read starts at the beginning of a new line
// and discards what is left of its last line, so comments may follow the
// values of a card.  Null values (two commas, a leading comma, r*) leave a
// destination unchanged; a slash ends the read; r*v repeats a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/fixed_text.hpp"
#include "io/text_file.hpp"

namespace telvan {

// One destination of a read.
struct Destination {
    enum class Kind : std::uint8_t { Whole, Single, Double, Text };
    Kind kind;
    void* target;
    std::size_t length;  // text fields only

    static Destination of(std::int32_t& v) { return {Kind::Whole, &v, 0}; }
    static Destination of(float& v) { return {Kind::Single, &v, 0}; }
    static Destination of(double& v) { return {Kind::Double, &v, 0}; }
    template <std::size_t N>
    static Destination of(FixedText<N>& v) { return {Kind::Text, v.data(), N}; }
};

enum class ReadStatus { Ok, EndOfFile };

class FreeFormatReader {
public:
    // The reader keeps a reference to `file`, which must outlive it.
    // A file with an index of its plain numbers is read from it (converted
    // now if no reader did it before).
    explicit FreeFormatReader(const TextFile& file) : file_(&file), numbers_(file.numbers()) {}

    // One free-format read.  Malformed values throw InputOutputFailure with
    // a message naming the file, the line and the value.
    ReadStatus read(std::span<const Destination> destinations);

    template <typename... Fields>
    ReadStatus readFields(Fields&... fields) {
        const Destination list[] = {Destination::of(fields)...};
        return read(list);
    }

    // Consumes the header line of a data file: one read of a text value into
    // a 48-character scratch field.
    ReadStatus skipHeader();

    // Back to the first line of the file (a cursor reset: the text is held
    // in memory).
    void rewind();

    const TextFile& file() const { return *file_; }
    std::string_view fileName() const { return file_->name(); }
    // 1-based number of the line the next read starts on.
    std::size_t nextLineNumber() const { return line_ + 1; }
    // 1-based number of the line where the last read took its first value.
    std::size_t lastRecordLine() const { return lastRecordLine_; }
    // The last read met the end of the file after it had begun its record
    // (a value, a null or a repeat factor had been found): a record cut
    // short, not the end of the data.
    bool endedInsideRecord() const { return endedInsideRecord_; }
    // When the last read met the end of the file inside a quoted text that
    // never closes: the 1-based line where that text opened; otherwise 0.
    std::size_t unclosedQuoteLine() const { return unclosedQuoteLine_; }
    // The message for a caller that cannot accept such an end of the file:
    // it names the file and the line where the quoted text opened, then
    // `context` in parentheses.
    std::string unclosedQuoteMessage(std::string_view context) const;
    bool atEnd() const { return line_ >= file_->lineCount(); }

private:
    struct Token {
        enum class Kind { Value, Null, Slash, End } kind;
        bool quoted = false;
        std::string_view text;  // value text (quoted texts point into quotedBuffer_)
        std::size_t line = 0;   // 0-based line where the token starts
    };

    ReadStatus parseRead(std::span<const Destination> destinations);
    std::size_t readPlainNumbers(std::span<const Destination> destinations, bool& firstToken);
    Token nextToken();
    std::string_view scanQuoted(char mark);
    void assign(const Destination& d, const Token& token);
    [[noreturn]] void fail(std::size_t line0, std::string_view what, std::string_view value) const;

    const TextFile* file_;
    const PlainNumberIndex* numbers_;
    std::size_t line_ = 0;    // 0-based line of the cursor
    std::size_t column_ = 0;  // column of the cursor within that line
    std::size_t lastRecordLine_ = 0;
    std::size_t unclosedQuoteLine_ = 0;
    bool endedInsideRecord_ = false;
    bool separatorPending_ = false;  // a value was read whose separator comma may follow
    std::size_t tokenEndLine_ = 0;
    std::string quotedBuffer_;
    std::string repeatBuffer_;
};

}  // namespace telvan
