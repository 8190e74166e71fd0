// The card readers of the input deck.  A card is one free-format read; its
// sub-cards (a, b, c, d) are read only when the selector asks for them.
// Each function reads one card with the sub-cards that belong to it and
// sets the values the reader itself defines; the physics of a card is run
// by the caller before the next card is read.
#pragma once

#include <string_view>

#include "deck/input_deck.hpp"
#include "io/free_format_reader.hpp"

namespace telvan {

class DeckCards {
public:
    explicit DeckCards(FreeFormatReader& deck) : deck_(deck) {}

    void readCard1(InputDeck& d);       // run comment
    void readCard2(InputDeck& d);       // site pressure (+2a)
    void readCard3(InputDeck& d);       // atmosphere (+3a)
    void readCard4(InputDeck& d);       // water vapour (+4a)
    void readCard5(InputDeck& d);       // ozone (+5a)
    void readCard6(InputDeck& d);       // trace gases (+6a, 6b)
    void readCard7(InputDeck& d);       // CO2 mixing ratio
    void readCard7a(InputDeck& d);      // extraterrestrial spectrum
    void readCard8(InputDeck& d);       // aerosol model name
    void readCard8a(InputDeck& d);      // user aerosol (only for "USER")
    void readCard9(InputDeck& d);       // turbidity (+9a)
    void readCard10(InputDeck& d);      // zonal albedo (+10a)
    void readCard10b(InputDeck& d);     // tilted surface selector
    void readCard10c(InputDeck& d);     // local albedo, tilt, azimuth (+10d)
    void readCard11(InputDeck& d);      // spectral range and solar constant
    void readCard12(InputDeck& d);      // printMode
    void readCard12a(InputDeck& d);     // printed range and step
    void readCard12bc(InputDeck& d);    // spreadsheet variables
    void readCard13(InputDeck& d);      // circumsolar radiometer (+13a)
    void readCard14(InputDeck& d);      // scans (+14a)
    void readCard15(InputDeck& d);      // illuminance
    void readCard16(InputDeck& d);      // ultraviolet
    void readCard17(InputDeck& d);      // massMode
    // One case record; false when the deck ends before or inside it (a
    // partly read record is dropped).
    bool readCard17a(InputDeck& d);

    std::size_t lastRecordLine() const { return deck_.lastRecordLine(); }

private:
    template <typename... Fields>
    void card(std::string_view name, Fields&... fields);
    // The input failure of a deck that ends before `card` has its values.
    [[noreturn]] void endedBefore(std::string_view card) const;

    FreeFormatReader& deck_;
};

// Wavelength limits after card 16: the ranges that illuminance and UV need.
void adjustWavelengthLimits(InputDeck& d);

// The massMode 4 switches applied at each card-17a reading: no spreadsheet
// and no scans for daily results.
void applyDailyModeSwitches(InputDeck& d);

}  // namespace telvan
