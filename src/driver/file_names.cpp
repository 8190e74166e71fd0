/*
 * Chooses the file names of a run by question and answer on a console. askFileNames first offers
 * batch mode, which returns the default names at once; otherwise it asks for a generic name, shows
 * the names built from it and repeats both until they are accepted. Each answer takes a whole
 * console line, so what is typed beyond the width in use cannot spill into the next question.
 */
#include "driver/file_names.hpp"

#include <string>

#include "io/io_failure.hpp"
#include "io/output_file.hpp"
#include "io/record_writer.hpp"

namespace telvan {

namespace {

// One console line, without its line end.
std::string readConsoleLine(std::FILE* in) {
    std::string line;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    // Only an end of input with nothing read is a failure: a last line without its line end still
    // counts, and an empty line gives an empty string.
    if (!any) throw InputOutputFailure("the console input ended before the file names were chosen");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The first w characters of a console line, padded with blanks.
template <std::size_t W>
FixedText<W> readFixedWidth(std::FILE* in) {
    return FixedText<W>(readConsoleLine(in));
}

}  // namespace

FileNames namesFromGenericName(const FixedText<24>& genericName) {
    const std::string_view g = upToFirstBlank(genericName.view());
    // G followed by the suffix, cut to 24 characters.
    const auto named = [g](std::string_view suffix) {
        // Room for the longest case, 24 characters and the suffix. A name of 22 characters makes
        // 26 here and is cut to 24, so the input name ends in ".I".
        char text[24 + 4];
        const std::size_t n = g.copy(text, 24);
        suffix.copy(text + n, 4);
        return FixedText<24>(std::string_view(text, n + 4));
    };
    FileNames names;
    names.inputFileName = named(".INP");
    names.outputFileName = named(".OUT");
    names.spreadsheetFileName = named(".EXT");
    return names;
}

FileNames askFileNames(std::FILE* in, std::FILE* out) {
    static const RecordLayout welcome(
        R"~(/, 35("*"), /, 1X, A48, /, 35("*"), /, /, " TELVAN2> ", "Use batch mode?", /, )~"
        R"~(" [If YES, this window will close", " and execution", /, )~"
        R"~(" will be using the default input file", " TELVAN2.INP]", /, " (Y/N) -->")~");
    static const RecordLayout askName(
        R"~(" TELVAN2> Generic name for the input file (without .INP;", " 24 characters max.)? -->")~");
    static const RecordLayout confirm(
        R"~(" TELVAN2> You chose the following filenames:", /, "  Input:  ", A24, /, "  Output: ", A24, /, )~"
        R"~("  Spreadsheet-ready:  ", A24, /, /, " TELVAN2> Is this OK? (Y/N) -->")~");

    ConsoleSink console(out);
    const FixedText<48> banner("Welcome to TELVAN2, version 2.9.2!");
    writeRecords(console, welcome, {banner});
    const FixedText<1> batch = readFixedWidth<1>(in);
    if (batch == "Y" || batch == "y") return FileNames{};

    for (;;) {
        writeRecords(console, askName, {});
        const FixedText<24> genericName = readFixedWidth<24>(in);
        FileNames names = namesFromGenericName(genericName);
        writeRecords(console, confirm, {names.inputFileName, names.outputFileName, names.spreadsheetFileName});
        const FixedText<1> answer = readFixedWidth<1>(in);
        // An answer that does not start with N or n accepts the names, an empty line included.
        if (!(answer == "N" || answer == "n")) return names;
    }
}

}  // namespace telvan
