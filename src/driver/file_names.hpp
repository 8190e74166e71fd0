// The four file names of a run and the console dialogue of the interactive
// build that chooses them.
#pragma once

#include <cstdio>

#include "io/fixed_text.hpp"

namespace telvan {

struct FileNames {
    FixedText<24> inputFileName{"TELVAN2.INP"};
    FixedText<24> outputFileName{"TELVAN2.OUT"};
    FixedText<24> spreadsheetFileName{"TELVAN2.EXT"};
    FixedText<24> scanFileName{"TELVAN2.SCN"};
};

// Names built from a generic name as typed (the first 24 characters of the
// console line): the name up to its first blank, followed by ".INP",
// ".OUT", ".EXT", each cut to 24 characters.  The scan file keeps its
// default name.
FileNames namesFromGenericName(const FixedText<24>& genericName);

// Asks whether to run in batch mode and, if not, for a generic name until
// the user accepts the names.  Reads answers from `in`, writes prompts to
// `out`.  The end of the console input is an input failure.
FileNames askFileNames(std::FILE* in, std::FILE* out);

}  // namespace telvan
