// The fixed-format record writer.  A write takes a destination, a parsed
// record layout and the items; each data edit descriptor consumes the next
// item.  When the items run out at a data descriptor the write ends there.
// Records end with the destination's line end (CR LF in files).
//
// Blanks produced by nX are written only when something follows them in the
// record: trailing nX blanks at the end of a record are dropped.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "io/fixed_text.hpp"
#include "io/record_layout.hpp"

namespace telvan {

class Item {
public:
    enum class Kind : std::uint8_t { Whole, Real, Text };

    Item() : kind_(Kind::Real) {}
    Item(std::int32_t v) : kind_(Kind::Whole), whole_(v) {}            // NOLINT
    Item(float v) : kind_(Kind::Real), real_(v) {}                      // NOLINT: exact widening
    Item(double v) : kind_(Kind::Real), real_(v) {}                     // NOLINT
    Item(std::string_view v) : kind_(Kind::Text), text_(v) {}           // NOLINT
    Item(const char* v) : kind_(Kind::Text), text_(v) {}                // NOLINT
    template <std::size_t N>
    Item(const FixedText<N>& v) : kind_(Kind::Text), text_(v.view()) {}  // NOLINT

    Kind kind() const { return kind_; }
    std::int32_t whole() const { return whole_; }
    double real() const { return real_; }
    std::string_view text() const { return text_; }

private:
    Kind kind_;
    std::int32_t whole_ = 0;
    double real_ = 0;
    std::string_view text_;
};

// Where records go.  Implementations decide when the buffer is flushed.
class RecordSink {
public:
    explicit RecordSink(std::string_view lineEnd) : lineEnd_(lineEnd) {}
    virtual ~RecordSink() = default;
    RecordSink(const RecordSink&) = delete;
    RecordSink& operator=(const RecordSink&) = delete;

    std::string& buffer() { return buffer_; }
    std::string_view lineEnd() const { return lineEnd_; }
    // Called after every write.
    virtual void written() {}

protected:
    std::string buffer_;

private:
    std::string_view lineEnd_;
};

// A sink that keeps everything in memory (tests, formatting to text).
class StringSink : public RecordSink {
public:
    explicit StringSink(std::string_view lineEnd = "\r\n") : RecordSink(lineEnd) {}
    const std::string& text() const { return buffer_; }
};

void writeRecords(RecordSink& sink, const RecordLayout& layout, std::span<const Item> items);

inline void writeRecords(RecordSink& sink, const RecordLayout& layout, std::initializer_list<Item> items) {
    writeRecords(sink, layout, std::span<const Item>(items.begin(), items.size()));
}

// The text of the records a write produces, with CR LF record ends.
std::string formatRecords(const RecordLayout& layout, std::initializer_list<Item> items);

}  // namespace telvan
