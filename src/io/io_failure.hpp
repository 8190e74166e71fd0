// Failures of the run that are not physics: an input or output operation
// that failed (exit status 4) and a deck the program refuses (exit status 3).
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace telvan
