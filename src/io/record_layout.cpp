/*
 * Turns the text of a layout into the flat element list that the record writer later walks, by
 * recursive descent: the constructor starts one list, the list takes items one at a time, and an
 * item that is a group parses a list of its own. These calls share one position in the text and
 * one output vector, so the elements land in reading order. A malformed text throws
 * std::logic_error out of the constructor, so no layout object comes to exist.
 */
#include "io/record_layout.hpp"

#include <stdexcept>

namespace telvan {

namespace {

class LayoutParser {
public:
    LayoutParser(std::string_view text, std::vector<RecordLayout::Element>& out) : s_(text), out_(out) {}

    // Stops in front of a group's closing parenthesis without taking it; parseItem, which opened
    // the group, checks and consumes it. A comma just before that parenthesis is accepted, while
    // one at the end of the whole text leads to an item that is not there and so to an error.
    void parseList(bool insideGroup) {
        skipSpace();
        if (atEnd()) return;
        for (;;) {
            skipSpace();
            if (insideGroup && peek() == ')') return;
            parseItem();
            skipSpace();
            if (atEnd()) {
                if (insideGroup) error("unclosed group");
                return;
            }
            if (peek() == ',') {
                ++i_;
                continue;
            }
            if (insideGroup && peek() == ')') return;
            // A slash may follow an item without a comma.
            if (peek() == '/') continue;
            error("expected a comma");
        }
    }

private:
    using Element = RecordLayout::Element;
    using Kind = Element::Kind;

    [[noreturn]] void error(const char* what) const {
        throw std::logic_error(std::string("record layout: ") + what + " at offset " + std::to_string(i_) + " in: " + std::string(s_));
    }
    bool atEnd() const { return i_ >= s_.size(); }
    char peek() const { return atEnd() ? '\0' : s_[i_]; }
    void skipSpace() {
        while (!atEnd() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t')) ++i_;
    }
    // Needs at least one digit, so F.2 is an error and not a width of 0.
    int number() {
        if (atEnd() || !(peek() >= '0' && peek() <= '9')) error("expected a number");
        int v = 0;
        while (!atEnd() && peek() >= '0' && peek() <= '9') v = v * 10 + (s_[i_++] - '0');
        return v;
    }

    void parseItem() {
        skipSpace();
        const char c = peek();
        if (c == '/') {
            ++i_;
            out_.push_back({Kind::EndRecord});
            return;
        }
        if (c == '"') {
            ++i_;
            std::string text;
            for (;;) {
                if (atEnd()) error("unclosed text");
                const char ch = s_[i_++];
                if (ch == '"') {
                    // A doubled quote stands for one quote within the text: "a""b" gives a"b.
                    if (peek() == '"') {
                        text.push_back('"');
                        ++i_;
                        continue;
                    }
                    break;
                }
                text.push_back(ch);
            }
            Element e{Kind::Literal};
            e.text = std::move(text);
            out_.push_back(std::move(e));
            return;
        }
        int count = 1;
        bool counted = false;
        if (c >= '0' && c <= '9') {
            count = number();
            counted = true;
        }
        const char d = peek();
        if (d == '(') {
            ++i_;
            // An index and not a reference, because the group's items are appended to the same
            // vector and can move its storage.
            const std::size_t begin = out_.size();
            Element open{Kind::GroupBegin};
            open.width = count;
            out_.push_back(open);
            parseList(true);
            if (peek() != ')') error("expected )");
            ++i_;
            Element close{Kind::GroupEnd};
            close.match = static_cast<int>(begin);
            out_.push_back(close);
            // Each end of the group now knows the other: 2(I3, 1X) at the start of a layout
            // becomes GroupBegin with width 2 and match 3, Whole, Blanks, and GroupEnd with match
            // 0.
            out_[begin].match = static_cast<int>(out_.size() - 1);
            return;
        }
        if (d == 'X') {
            if (!counted) error("X needs a count");
            ++i_;
            Element e{Kind::Blanks};
            e.width = count;
            out_.push_back(e);
            return;
        }
        if (counted) error("a count must precede X or a group");
        ++i_;
        Element e{Kind::Literal};
        switch (d) {
            case 'I': e.kind = Kind::Whole; e.width = number(); break;
            case 'A': e.kind = Kind::Text; e.width = number(); break;
            case 'F':
            case 'D':
            case 'E':
                e.kind = d == 'F' ? Kind::Fixed : Kind::Exponent;
                e.letter = d;
                e.width = number();
                if (peek() != '.') error("expected .d");
                ++i_;
                e.decimals = number();
                break;
            default:
                error("unknown edit descriptor");
        }
        out_.push_back(e);
    }

    std::string_view s_;
    std::size_t i_ = 0;
    std::vector<RecordLayout::Element>& out_;
};

}  // namespace

RecordLayout::RecordLayout(std::string_view notation) {
    LayoutParser parser(notation, elements_);
    parser.parseList(false);
}

}  // namespace telvan
