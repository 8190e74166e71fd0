#include "atmosphere/absorption_records.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "model/constants.hpp"
#include "io/io_failure.hpp"

namespace telvan {

namespace {

// The end of a gas file is the end of its data, unless it falls inside a
// record: a file cut short (a download that stopped) is an input failure.
void endOfFile(const FreeFormatReader& reader, std::size_t fieldCount) {
    if (reader.unclosedQuoteLine() != 0) throw InputOutputFailure(reader.unclosedQuoteMessage("record"));
    if (reader.endedInsideRecord()) {
        throw InputOutputFailure("\"" + std::string(reader.fileName()) + "\", line " +
                                 std::to_string(reader.lastRecordLine()) + ": the file ends inside a record (of " +
                                 std::to_string(fieldCount) + " values)");
    }
}

std::string nanometres(float wavelength) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, wavelength).ptr;
    return std::string(text, end);
}

void checkOrder(const FreeFormatReader& reader, float wavelength, RecordOrder& order) {
    if (!(wavelength > order.wavelength)) {
        throw InputOutputFailure("\"" + std::string(reader.fileName()) + "\", line " +
                                 std::to_string(reader.lastRecordLine()) + ": the wavelength " + nanometres(wavelength) +
                                 " nm does not follow " + nanometres(order.wavelength) + " nm (line " +
                                 std::to_string(order.line) + "): the wavelengths of the file must increase");
    }
    order.wavelength = wavelength;
    order.line = reader.lastRecordLine();
}

// Reads records until one of wavelength λ; `list` starts with the record
// wavelength x.  The end of the file marks it exhausted for the pass, so
// that every later wavelength of the pass finds nothing without reading.
bool findRecord(AbsorptionFile file, float wavelength, WavelengthMatch rule, const float& x,
                std::span<const Destination> list) {
    if (file.reader == nullptr || *file.exhausted) return false;
    for (;;) {
        if (file.reader->read(list) == ReadStatus::EndOfFile) {
            endOfFile(*file.reader, list.size());
            *file.exhausted = true;
            return false;
        }
        if (file.order != nullptr) checkOrder(*file.reader, x, *file.order);
        // Both wavelengths are single precision; so is their difference.
        const bool match = rule == WavelengthMatch::Exact ? x == wavelength
                                                          : std::fabs(x - wavelength) <= kWavelengthMatchTolerance;
        if (match) return true;
    }
}

template <typename... Fields>
bool match(AbsorptionFile file, float wavelength, WavelengthMatch rule, Fields&... fields) {
    float x = 0;
    const Destination list[] = {Destination::of(x), Destination::of(fields)...};
    return findRecord(file, wavelength, rule, x, list);
}

}  // namespace

void readRecord(AbsorptionFile file, float wavelength, WavelengthMatch rule, CoefficientRecord& record) {
    record.matched = match(file, wavelength, rule, record.value);
}

void readRecord(AbsorptionFile file, float wavelength, CrossSectionRecord& record) {
    record.matched =
        match(file, wavelength, WavelengthMatch::WithinTolerance, record.sigma, record.temperatureCoefficient);
}

void readRecord(AbsorptionFile file, float wavelength, OzoneUvRecord& record) {
    record.matched = match(file, wavelength, WavelengthMatch::WithinTolerance, record.a, record.b, record.c);
}

void readRecord(AbsorptionFile file, float wavelength, OzoneIrRecord& record) {
    record.matched = match(file, wavelength, WavelengthMatch::WithinTolerance, record.k);
}

void readRecord(AbsorptionFile file, float wavelength, ChlorineNitrateRecord& record) {
    record.matched = match(file, wavelength, WavelengthMatch::WithinTolerance, record.sigma, record.a, record.b);
}

void readRecord(AbsorptionFile file, float wavelength, WaterVapourRecord& r) {
    r.matched = match(file, wavelength, WavelengthMatch::WithinTolerance, r.waterCoefficient, r.referenceClass,
                      r.amountForm, r.amountLinear, r.amountQuadratic, r.amountDenominator, r.massForm,
                      r.massLinear, r.massQuadratic, r.massDenominator, r.jointForm, r.jointLinear,
                      r.jointQuadratic, r.jointDenominator, r.pressureLinear, r.pressureQuadratic);
}

}  // namespace telvan
