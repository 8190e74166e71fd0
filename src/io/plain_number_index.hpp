// The plain numbers of a text file, converted once: for each line, the
// values at its start that the free-format reader's fast scan would take
// (an optional minus sign, digits with a point, an E exponent), each held
// as the whole number, float and double a read would store, with its
// columns.  A data library builds it when it loads a file, so that every
// run reads the numbers without parsing them again; a reader falls back to
// the text for what the index does not hold (the rest of a line past its
// first value that is not a plain number, a value one of the widths cannot
// take at once, a malformed or out-of-range value, which the text reading
// reports as it always did).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace telvan {

class TextFile;

struct PlainNumberIndex {
    // What a line holds.  The values of a run of lines lie side by side in
    // each width, so that a read touches little more memory than it stores.
    struct Line {
        std::uint32_t first;  // index of its first value
        std::uint16_t count;  // values held
        std::uint8_t flags;
    };
    static constexpr std::uint8_t kIndexed = 1;   // otherwise the reader scans the text
    static constexpr std::uint8_t kComplete = 2;  // its values run to the line end (blanks aside)
    // Per value, and per line when every value of the line has it: the
    // widths held.
    static constexpr std::uint8_t kWhole = 4;
    static constexpr std::uint8_t kSingle = 8;
    static constexpr std::uint8_t kDouble = 16;

    std::vector<Line> lines;
    // Per line: where the scan stops before the line end, the column of the
    // text that is not a plain number (or of a value past the ones held).
    std::vector<std::uint32_t> stops;
    // Per value.
    std::vector<std::int32_t> wholes;
    std::vector<float> singles;
    std::vector<double> reals;
    std::vector<std::uint8_t> held;
    std::vector<std::uint32_t> begins;  // columns of the value's text within its line
    std::vector<std::uint32_t> ends;

    static PlainNumberIndex of(const TextFile& file);
};

}  // namespace telvan
