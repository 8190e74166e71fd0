// The results table of the telvan command: one CSV row per computed pass
// (a case; in massMode 4 a time step of a day, with the day's figures),
// written as the cases complete.  The header names every column with its
// unit in brackets ("global_horizontal [W/m2]"), so that spreadsheets and
// pandas read it as it is.  A run that stops early ends the table with a
// line "# RUN STOPPED: <reason>".
#pragma once

#include <filesystem>
#include <string>

#include "io/output_file.hpp"
#include "telvan/telvan.hpp"

namespace telvan {

class ResultsTable {
public:
    // Created exclusively, as the other outputs.
    ResultsTable(const std::filesystem::path& path, std::string name);
    void add(const Contents& contents, const CaseResult& result, const Daily* day);
    // The end of a complete run (a header alone when no case was computed).
    void close(const Contents& contents);
    // The end of a run that stopped early.
    void stop(const std::string& reason);

    // Removes the table (a run that failed before its first case).
    void discard();
    std::size_t rows() const { return rows_; }

    // The header line for these contents.
    static std::string header(const Contents& contents);

private:
    std::filesystem::path path_;
    OutputFile file_;
    bool headerWritten_ = false;
    std::size_t rows_ = 0;
};

}  // namespace telvan
