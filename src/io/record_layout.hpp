// Record layouts: the fixed-format notation in which every block of the
// report, the spreadsheet, the scan file and the console prompts is
// described, for example
//
//     /, 5X, "Pressure (mb) = ", F7.2, "   Altitude (km)", " = ", F6.3
//
// Elements: "text", nX (n blanks), / (end of record), n(...) (a repeated
// group), Iw, Fw.d, Dw.d, Ew.d, Aw.  A layout is parsed once, when it is
// constructed, into a flat list of elements; writing never parses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace telvan {

class RecordLayout {
public:
    struct Element {
        enum class Kind : std::uint8_t { Literal, Blanks, EndRecord, Whole, Fixed, Exponent, Text, GroupBegin, GroupEnd };
        Kind kind;
        int width = 0;      // Iw, Fw.d, Dw.d, Ew.d, Aw; nX count; group repeat count
        int decimals = 0;   // d of Fw.d, Dw.d, Ew.d
        char letter = 'D';  // exponent letter of Dw.d / Ew.d
        int match = 0;      // GroupBegin: index of its GroupEnd; GroupEnd: of its GroupBegin
        std::string text{};  // Literal
    };

    // Parses the notation; a malformed layout is a programming error and
    // throws std::logic_error.  Bytes above 0x7F in literals are kept as
    // they are (the program writes 0xB5 for the micro sign).
    explicit RecordLayout(std::string_view notation);

    const std::vector<Element>& elements() const { return elements_; }

private:
    std::vector<Element> elements_;
};

}  // namespace telvan
