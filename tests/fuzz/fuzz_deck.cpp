// Fuzz target: the whole program (deck phase and case loop) on an arbitrary
// input deck, with the compact data set in the run directory.  Every run
// must pass the checks of run_harness.hpp.
//
// Decks that ask for a great deal of work by design are read but not run:
// every case is a spectral pass (a few milliseconds under the sanitizers),
// a monthly-average day one pass per time step, so that a step of a
// thousandth of a minute means hundreds of thousands of passes, and a scan
// step of a thousandth of a nanometre millions of scan records.  Such runs
// are slow, not faulty; they would only be reported as hangs (the campaign
// stops an input after 1 s).  The cards are read here, as the program reads
// them, to count the spectral passes and the scan records a deck asks for.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "aerosol/aerosol_model.hpp"
#include "deck/deck_cards.hpp"
#include "io/text_file.hpp"
#include "run_harness.hpp"

using namespace telvan;

namespace {

constexpr double kMaxPasses = 100;
constexpr double kMaxScanRecords = 20000;

// The work the deck asks for, in spectral passes and scan records.  A deck
// that the program stops reading early asks for less than counted here,
// never more.
bool withinBudget(const std::string& deckText) {
    const TextFile file("TELVAN2.INP", deckText);
    FreeFormatReader reader(file);
    DeckCards cards(reader);
    InputDeck d;
    double passes = 0;
    double scanRecords = 0;
    try {
        cards.readCard1(d);
        cards.readCard2(d);
        cards.readCard3(d);
        cards.readCard4(d);
        cards.readCard5(d);
        cards.readCard6(d);
        cards.readCard7(d);
        cards.readCard7a(d);
        cards.readCard8(d);
        if (aerosolModelIndexOf(d.aerosolModel.view()) == kAerosolUser) cards.readCard8a(d);
        cards.readCard9(d);
        cards.readCard10(d);
        cards.readCard10b(d);
        if (d.tiltMode != 0) cards.readCard10c(d);
        cards.readCard11(d);
        cards.readCard12(d);
        if (d.printMode != 0) cards.readCard12a(d);
        if (d.printMode >= 2) cards.readCard12bc(d);
        cards.readCard13(d);
        cards.readCard14(d);
        cards.readCard15(d);
        cards.readCard16(d);
        cards.readCard17(d);
        while (cards.readCard17a(d)) {
            if (d.massMode == 4) {
                applyDailyModeSwitches(d);
                // At most half a day of morning steps.
                if (d.month >= 1 && d.month <= 12 && d.timeStep > 0) passes += 720.0 / d.timeStep + 1;
            } else {
                passes += 1;
                if (d.scanMode == 1 && d.scanStep > 0 && d.WV2 >= d.WV1) {
                    scanRecords += (static_cast<double>(d.WV2) - d.WV1) / d.scanStep + 1;
                }
            }
            if (!(passes <= kMaxPasses) || !(scanRecords <= kMaxScanRecords)) return false;
        }
    } catch (const std::exception&) {
        // The program stops at the same place.
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string deck(reinterpret_cast<const char*>(data), size);
    if (!withinBudget(deck)) return 0;
    fuzz::RunDirectory::instance().run(deck);
    return 0;
}
