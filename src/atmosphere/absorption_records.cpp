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

void readAbsorptionRecords(const AbsorptionFiles& files, float wavelength, const AtmosphereState& atmosphere,
                           const GasColumns& gases, AbsorptionRecords& records) {
    const float l = wavelength;
    const GasColumnSet& u = gases.standardColumn;
    constexpr WavelengthMatch kTolerance = WavelengthMatch::WithinTolerance;
    AbsorptionRecords& r = records;

    r.h2o.matched = false;
    r.o2.matched = r.ch4.matched = r.co.matched = r.n2o.matched = r.co2.matched = r.n2.matched = r.o4.matched = false;
    r.hno3.matched = r.no2.matched = r.no3.matched = false;
    r.no.matched = r.so2Uv.matched = r.so2Ir.matched = r.o3Uv.matched = r.o3Ir.matched = false;
    r.nh3.matched = r.bro.matched = r.ch2o.matched = r.hno2.matched = r.clno3.matched = false;

    // Windows in nm; each file is touched only inside its own.
    if (l >= 440 && atmosphere.precipitableWater > 0) readRecord(files.h2o, l, r.h2o);
    if (l >= 627 && l <= 1581) readRecord(files.o2, l, WavelengthMatch::Exact, r.o2);
    if (u.CH4 > 0 && l >= 1617) readRecord(files.ch4, l, kTolerance, r.ch4);
    if (u.CO > 0 && l >= 2310 && l <= 2405) readRecord(files.co, l, kTolerance, r.co);
    if (l >= 1950) readRecord(files.n2o, l, kTolerance, r.n2o);
    if (l >= 1036) readRecord(files.co2, l, kTolerance, r.co2);
    if (l >= 3645) readRecord(files.n2, l, kTolerance, r.n2);
    if (l <= 1593) readRecord(files.o4, l, kTolerance, r.o4);
    if (u.HNO3 > 0 && l <= 350) readRecord(files.hno3, l, r.hno3);
    if (u.NO2 > 0 && l <= 926) readRecord(files.no2, l, r.no2);
    if (u.NO3 > 0 && l >= 400 && l <= 703) readRecord(files.no3, l, r.no3);
    if (u.NO > 0 && l >= 2645 && l <= 2745) readRecord(files.no, l, kTolerance, r.no);
    if (u.SO2 > 0 && l <= 420) readRecord(files.so2Uv, l, r.so2Uv);
    if (u.SO2 > 0 && l >= 3955) readRecord(files.so2Ir, l, kTolerance, r.so2Ir);
    if (atmosphere.ozoneColumn > 0 && l <= 1091) readRecord(files.o3Uv, l, r.o3Uv);
    if (atmosphere.ozoneColumn > 0 && l >= 2470) readRecord(files.o3Ir, l, r.o3Ir);
    if (l >= 1900) readRecord(files.nh3, l, kTolerance, r.nh3);
    if (l >= 296.5f && l <= 384.5f) readRecord(files.bro, l, kTolerance, r.bro);
    if (u.CH2O > 0 && l <= 400) readRecord(files.ch2o, l, r.ch2o);
    if (u.HNO2 > 0 && l >= 300.5f && l <= 396.5f) readRecord(files.hno2, l, kTolerance, r.hno2);
    if (l <= 432) readRecord(files.clno3, l, r.clno3);
}

}  // namespace telvan
