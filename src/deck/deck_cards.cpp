/*
 * Reads the input deck card by card into one InputDeck, where a mode on a main card decides which
 * follow-up cards are read next. A follow-up card that is not called for leaves its fields as they
 * were, unless the reader resets them first. Some readers rely on earlier ones: card 10 must
 * precede 10c, card 11 must precede 17, and 17 must precede 17a. The two free functions at the end
 * then adjust the collected values for the chosen modes.
 */
#include "deck/deck_cards.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "io/io_failure.hpp"

namespace telvan {

namespace {

// A value of the deck as a message shows it: as few digits as identify it.
std::string shortNumber(float value) {
    char text[32];
    // Tries 6, 7 and 8 digits and keeps the first text that reads back as the same float, so 0.1f
    // shows as 0.1. Nine digits identify any finite float; NaN equals nothing and also ends up
    // there.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) return text;
    }
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

}  // namespace

template <typename... Fields>
void DeckCards::card(std::string_view name, Fields&... fields) {
    // Only the end of the file is turned into an exception here; endedBefore does not return.
    if (deck_.readFields(fields...) == ReadStatus::EndOfFile) endedBefore(name);
}

void DeckCards::endedBefore(std::string_view card) const {
    // An unclosed quote takes precedence over the plain end-of-file message, since it points to
    // where the deck went wrong.
    if (deck_.unclosedQuoteLine() != 0) throw InputOutputFailure(deck_.unclosedQuoteMessage("card " + std::string(card)));
    throw InputOutputFailure("\"" + std::string(deck_.fileName()) + "\" ends before card " + std::string(card) +
                             " (line " + std::to_string(deck_.nextLineNumber()) + ")");
}

void DeckCards::readCard1(InputDeck& d) { card("1", d.comment); }

void DeckCards::readCard2(InputDeck& d) {
    card("2", d.pressureMode);
    if (d.pressureMode == 1) {
        card("2a", d.pressure, d.altitude);
    } else if (d.pressureMode == 2) {
        // This is the same latitude field that card 17a overwrites in mass modes 3 and 4, so the
        // site pressure has to be worked out before then if it is to use the card-2 value.
        card("2a", d.latitude, d.altitude);
    } else {
        card("2a", d.pressure);
    }
}

void DeckCards::readCard3(InputDeck& d) {
    card("3", d.atmosphereMode);
    // Modes other than 0 and 1 have no card 3a, and the atmosphere fields keep what they held.
    if (d.atmosphereMode == 0) {
        card("3a", d.airTemperature, d.relativeHumidity, d.season, d.dailyMeanTemperature);
    } else if (d.atmosphereMode == 1) {
        card("3a", d.referenceAtmosphere);
    }
}

void DeckCards::readCard4(InputDeck& d) {
    card("4", d.waterVapourMode);
    if (d.waterVapourMode == 0) card("4a", d.precipitableWater);
}

void DeckCards::readCard5(InputDeck& d) {
    // Cleared first because ozone mode 1 skips card 5a, and a value from an earlier read would
    // otherwise remain.
    d.ozoneAltitudeCorrection = 0;
    card("5", d.ozoneMode);
    if (d.ozoneMode != 1) card("5a", d.ozoneAltitudeCorrection, d.ozoneColumn);
}

void DeckCards::readCard6(InputDeck& d) {
    card("6", d.gasMode);
    if (d.gasMode == 1) return;
    card("6a", d.pollutionLoad);
    // Only a pollution load of exactly 0 is followed by the ten user amounts of card 6b.
    if (d.pollutionLoad != 0) return;
    auto& a = d.userPollutantAmounts;
    card("6b", a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
}

void DeckCards::readCard7(InputDeck& d) { card("7", d.co2MixingRatio); }
void DeckCards::readCard7a(InputDeck& d) { card("7a", d.spectrumChoice); }
void DeckCards::readCard8(InputDeck& d) { card("8", d.aerosolModel); }

void DeckCards::readCard8a(InputDeck& d) {
    card("8a", d.alpha1, d.alpha2, d.userSingleScatteringAlbedo, d.userAsymmetry);
}

void DeckCards::readCard9(InputDeck& d) {
    card("9", d.turbidityMode);
    switch (d.turbidityMode) {
        case 1: card("9a", d.beta); break;
        case 2: card("9a", d.schueppB); break;
        case 3: card("9a", d.visualRange); break;
        case 4: card("9a", d.visibility); break;
        default: card("9a", d.tau500); break;
    }
}

void DeckCards::readCard10(InputDeck& d) {
    card("10", d.zonalAlbedoChoice);
    // The default for a choice of 0 or above; a negative choice replaces it from card 10a.
    d.zonalAlbedo = 0.2f;
    if (d.zonalAlbedoChoice < 0) card("10a", d.zonalAlbedo);
}

void DeckCards::readCard10b(InputDeck& d) {
    card("10b", d.tiltMode);
    // Gives the tilted-surface fields defined values for a run in which card 10c is not read.
    d.tilt = 0;
    d.localAlbedo = 0;
    d.surfaceAzimuth = 0;
}

void DeckCards::readCard10c(InputDeck& d) {
    card("10c", d.localAlbedoChoice, d.tilt, d.surfaceAzimuth);
    // Starts from the zonal albedo, which readCard10 must already have set; only a negative choice
    // reads a separate value.
    d.localAlbedo = d.zonalAlbedo;
    if (d.localAlbedoChoice < 0) card("10d", d.localAlbedo);
}

void DeckCards::readCard11(InputDeck& d) {
    card("11", d.wavelengthMin, d.wavelengthMax, d.sunCorrection, d.solarConstant);
    // An irradiance of the Sun of 0 or less makes every result 0 or negative.
    if (!(d.solarConstant > 0)) {
        throw DeckRejected("Card 11: the solar constant is " + shortNumber(d.solarConstant) + " W/m2; it must be above 0");
    }
}

void DeckCards::readCard17(InputDeck& d) {
    card("17", d.massMode);
    // The card-11 Sun-Earth factor is used as read unless the sun's
    // position comes from a date (massMode 3 and 4 replace it).
    if (d.massMode != 3 && d.massMode != 4 && !(d.sunCorrection > 0)) {
        throw DeckRejected("Card 11: the Sun-Earth factor is " + shortNumber(d.sunCorrection) + "; it must be above 0");
    }
}

void DeckCards::readCard12(InputDeck& d) { card("12", d.printMode); }
void DeckCards::readCard12a(InputDeck& d) { card("12a", d.printMin, d.printMax, d.INTVL); }

void DeckCards::readCard12bc(InputDeck& d) {
    card("12b", d.outputCount);
    // Checked before anything is stored, because the list below has room for 32 entries.
    if (d.outputCount > 32) {
        throw DeckRejected("Card 12b: the number of spreadsheet variables is " + std::to_string(d.outputCount) +
                           ", but at most 32 can be chosen");
    }
    if (d.outputCount <= 0) return;
    Destination list[32];
    for (std::int32_t i = 0; i < d.outputCount; ++i) list[i] = Destination::of(d.outputCodes[static_cast<std::size_t>(i)]);
    // The number of fields is known only at run time, so this calls read directly and repeats the
    // end-of-file handling of card.
    if (deck_.read(std::span<const Destination>(list, static_cast<std::size_t>(d.outputCount))) == ReadStatus::EndOfFile) {
        if (deck_.unclosedQuoteLine() != 0) throw InputOutputFailure(deck_.unclosedQuoteMessage("card 12c"));
        throw InputOutputFailure("\"" + std::string(deck_.fileName()) + "\" ends before card 12c is complete (line " +
                                 std::to_string(deck_.nextLineNumber()) + ")");
    }
    for (std::int32_t i = 0; i < d.outputCount; ++i) {
        const std::int32_t code = d.outputCodes[static_cast<std::size_t>(i)];
        if (code < 1 || code > 32) {
            throw DeckRejected("Card 12c: spreadsheet variable code " + std::to_string(code) + " is not one of 1 to 32");
        }
    }
}

void DeckCards::readCard13(InputDeck& d) {
    card("13", d.circumsolarMode);
    if (d.circumsolarMode != 0) card("13a", d.Slope, d.Apert, d.Limit);
}

void DeckCards::readCard14(InputDeck& d) {
    card("14", d.scanMode);
    // Without scanning there is no card 14a, and the width stays 0.
    d.FWHM = 0;
    if (d.scanMode != 1) return;
    card("14a", d.filterShape, d.WV1, d.WV2, d.scanStep, d.FWHM);
    if (d.filterShape != 0 && d.filterShape != 1) {
        throw DeckRejected("Card 14a: filter shape " + std::to_string(d.filterShape) +
                           " is neither 0 (triangular) nor 1 (Gaussian)");
    }
}

void DeckCards::readCard15(InputDeck& d) { card("15", d.illuminanceMode); }
void DeckCards::readCard16(InputDeck& d) { card("16", d.uvMode); }

// Reads the sun's position in the form massMode selects, so card 17 must come first. Unlike the
// other readers it reports the end of the deck by returning false instead of throwing, which
// leaves the caller to decide whether another case was required.
bool DeckCards::readCard17a(InputDeck& d) {
    ReadStatus status = ReadStatus::Ok;
    switch (d.massMode) {
        case 1: status = deck_.readFields(d.elevation, d.azimuth); break;
        case 2: status = deck_.readFields(d.airMassInput); break;
        case 3:
            status = deck_.readFields(d.year, d.month, d.day, d.hour, d.latitude, d.longitude, d.timeZone);
            break;
        case 4: status = deck_.readFields(d.month, d.latitude, d.timeStep); break;
        default: status = deck_.readFields(d.Zenit, d.azimuth); break;
    }
    return status == ReadStatus::Ok;
}

// Cuts the limits to 280 to 4000 nm first; the mode steps after that only widen the range, so
// their demands add up. With limits of 300 and 350, illuminance mode 1 gives 300 to 769, and UV
// mode 1 on top gives 280 to 769. Cards 11, 12a, 15 and 16 must be read beforehand, or their
// values would overwrite the result.
void adjustWavelengthLimits(InputDeck& d) {
    if (d.wavelengthMin <= 280) d.wavelengthMin = 280;
    if (d.wavelengthMax >= 4000) d.wavelengthMax = 4000;
    if (d.illuminanceMode == 1) {
        if (d.wavelengthMin > 380) d.wavelengthMin = 380;
        if (d.wavelengthMax < 769) d.wavelengthMax = 769;
    }
    if (d.illuminanceMode == 2 || d.illuminanceMode == -2) {
        d.wavelengthMin = 280;
        d.wavelengthMax = 4000;
    }
    if (d.uvMode == 1) {
        d.wavelengthMin = 280;
        d.printMin = 280;
        if (d.wavelengthMax < 400) d.wavelengthMax = 400;
        if (d.printMax < 400) d.printMax = 400;
    }
}

// Turns scanning off and folds print modes 2 and 3 onto 0 and 1, leaving other print modes alone.
// It has to follow readCard12 and readCard14, which set the same two fields.
void applyDailyModeSwitches(InputDeck& d) {
    d.scanMode = 0;
    if (d.printMode == 2) d.printMode = 0;
    if (d.printMode == 3) d.printMode = 1;
}

}  // namespace telvan
