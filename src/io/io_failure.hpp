// Failures of the run that are not physics: an input or output operation
// that failed (exit status 4) and a deck the program refuses (exit status 3).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace telvan {

// A file missing, an output file that already exists, an unreadable value,
// an unexpected end of file, a write that failed.  The message names the
// file and, for reads, the line.
class InputOutputFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A deck value for which the model defines no reaction (an unknown code, a
// value that would make a formula undefined).  The message names the card
// and the value; it goes to the report and the console.
class DeckRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value as a message quotes it: printable characters as written, every
// other byte (a NUL, a control character, a byte above 0x7E) as \xHH, so
// that the message stays on one line, whatever the file held.  A value
// longer than kShownValueLength characters shows its first ones and its
// length: "123456... (1048576 bytes)" (a 1 MB number makes no 1 MB message).
inline constexpr std::size_t kShownValueLength = 80;

inline std::string shownValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(value.size() < kShownValueLength ? value.size() : kShownValueLength + 24);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (shown.size() >= kShownValueLength) {
            shown += "... (" + std::to_string(value.size()) + " bytes)";
            break;
        }
        const auto byte = static_cast<unsigned char>(value[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown.push_back(value[i]);
        } else {
            shown += "\\x";
            shown.push_back(kHex[byte >> 4]);
            shown.push_back(kHex[byte & 0xF]);
        }
    }
    return shown;
}

}  // namespace telvan
