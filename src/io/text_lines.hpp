// Writing a line of free text (messages whose wording is not a fixed
// record layout, such as the rejection of a deck value).
#pragma once

#include <string_view>

#include "io/record_writer.hpp"

namespace telvan {

inline void writeTextLine(RecordSink& sink, std::string_view text) {
    sink.put(text);
    sink.put(sink.lineEnd());
    sink.written();
}

}  // namespace telvan
