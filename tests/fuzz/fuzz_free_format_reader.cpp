// Fuzz target: the free-format reader on arbitrary bytes.  The input is
// read again and again with destination lists of every kind, twice with a
// rewind between, until the end of the file or an error.  The
// only acceptable outcomes are values, the end of file, or an
// InputOutputFailure naming the file and line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/fixed_text.hpp"
#include "io/free_format_reader.hpp"
#include "io/io_failure.hpp"

using namespace telvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the shape of the reads.
    const unsigned shape = data[0];
    const TextFile file("fuzz.dat", std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    {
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
                    if (s == ReadStatus::EndOfFile) break;
                }
            } catch (const InputOutputFailure& e) {
                const std::string m = e.what();
                if (m.find("\"fuzz.dat\", line ") != 0) __builtin_trap();  // every error names file and line
            }
            reader.rewind();
        }
    }
    return 0;
}
