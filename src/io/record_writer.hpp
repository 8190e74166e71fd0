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
//
// The line writers of the spectral tables write straight into the buffer:
// room() gives at least n characters after what is written, commit() ends
// the characters written there.  The buffer keeps that room between lines
// (its characters past the written ones are not part of the output), so
// that a line costs no allocation and no copy.
class RecordSink {
public:
    explicit RecordSink(std::string_view lineEnd) : lineEnd_(lineEnd) {}
    virtual ~RecordSink() = default;
    RecordSink(const RecordSink&) = delete;
    RecordSink& operator=(const RecordSink&) = delete;

    // The written characters, to append to.
    std::string& buffer() {
        if (room_ != 0) settle();
        return buffer_;
    }
    // Appends `text` after the written characters, in the room (written()
    // is the caller's to call).  Unlike an append to buffer(), the room is
    // kept: the next lines written in place need not clear it again.
    void put(std::string_view text) {
        char* at = room(text.size());
        text.copy(at, text.size());
        room_ -= text.size();
    }
    // A text to compose a record in before it is put (emptied).
    std::string& scratch() {
        scratch_.clear();
        return scratch_;
    }
    std::string_view lineEnd() const { return lineEnd_; }
    // Called after every write (for the lines of room() and commit(), once at
    // least writtenCall_ characters are buffered).
    virtual void written() { settle(); }

    char* room(std::size_t n) {
        if (room_ < n) [[unlikely]] grow(n);
        return buffer_.data() + (buffer_.size() - room_);
    }
    void commit(const char* end) {
        room_ = static_cast<std::size_t>(buffer_.data() + buffer_.size() - end);
        if (buffer_.size() - room_ >= writtenCall_) written();
    }

protected:
    // Characters written and not yet flushed.
    std::size_t pending() const { return buffer_.size() - room_; }
    const char* pendingData() const { return buffer_.data(); }
    // Drops the written characters (they have been flushed) and keeps the room.
    void discardPending() { room_ = buffer_.size(); }
    void releaseBuffer() {
        std::string().swap(buffer_);
        room_ = 0;
    }
    void settle() {
        buffer_.resize(buffer_.size() - room_);
        room_ = 0;
    }
    void grow(std::size_t n) {
        const std::size_t written = pending();
        buffer_.resize(written + (n > growth_ ? n : growth_));
        room_ = buffer_.size() - written;
    }

    std::string buffer_;
    std::size_t writtenCall_ = 0;
    std::size_t growth_ = 4096;  // room added at least when it runs out

private:
    std::size_t room_ = 0;  // characters of buffer_ after the written ones
    std::string scratch_;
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
