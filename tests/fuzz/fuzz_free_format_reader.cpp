// Fuzz target: the free-format reader on arbitrary bytes.  The input is
// read again and again with destination lists of every kind, twice with a
// rewind between, until the end of the file or an error.  The
// only acceptable outcomes are values, the end of file, or an
// InputOutputFailure naming the file and line; and the same file with its
// plain numbers converted once (as a data library holds it) reads the
// same values, positions and errors.
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/fixed_text.hpp"
#include "io/free_format_reader.hpp"
#include "io/io_failure.hpp"
#include "io/text_file.hpp"

using namespace telvan;

namespace {

std::string readTrace(const TextFile& file, unsigned shape) {
    std::string trace;
    FreeFormatReader reader(file);
    for (int pass = 0; pass < 2; ++pass) {
        try {
            std::int32_t whole = 0;
            float single = 0;
            double real = 0;
            FixedText<24> text;
            for (int k = 0; k < 10000; ++k) {
                ReadStatus s = ReadStatus::Ok;
                switch ((shape + static_cast<unsigned>(k)) % 5) {
                    case 0: s = reader.readFields(whole, single); break;
                    case 1: s = reader.readFields(real, real, real); break;
                    case 2: s = reader.readFields(text, whole); break;
                    case 3: s = reader.skipHeader(); break;
                    default: s = reader.readFields(single, single, whole, real, text); break;
                }
                trace.append(reinterpret_cast<const char*>(&whole), sizeof whole);
                trace.append(reinterpret_cast<const char*>(&single), sizeof single);
                trace.append(reinterpret_cast<const char*>(&real), sizeof real);
                trace.append(text.data(), 24);
                trace += std::to_string(reader.nextLineNumber()) + " " + std::to_string(reader.lastRecordLine()) +
                         (reader.endedInsideRecord() ? "+" : "-");
                if (s == ReadStatus::EndOfFile) break;
            }
        } catch (const InputOutputFailure& e) {
            const std::string m = e.what();
            if (m.find("\"fuzz.dat\", line ") != 0) __builtin_trap();  // every error names file and line
            trace += m;
        }
        reader.rewind();
    }
    return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the shape of the reads.
    const unsigned shape = data[0];
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    const TextFile file("fuzz.dat", content);
    TextFile indexed("fuzz.dat", content);
    indexed.indexNumbers();
    if (readTrace(file, shape) != readTrace(indexed, shape)) __builtin_trap();
    return 0;
}
