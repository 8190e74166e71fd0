// The case loop: card 17 once, then one case per card-17a record until
// the deck ends (a partly read last record is dropped).
#include "driver/run.hpp"
#include "output/broadband.hpp"

namespace telvan {

void Run::runCases() {
    cards_->readCard17(deck_);
    for (;;) {
        ++caseIndex_;
        if (!cards_->readCard17a(deck_)) return;
        if (deck_.massMode == 4) applyDailyModeSwitches(deck_);
        if (!caseGeometry()) continue;
        runCase();
    }
}

bool Run::caseGeometry() {
    sun_.Zenit = deck_.Zenit;
    sun_.azimuth = deck_.azimuth;
    return true;
}

void Run::runCase() {
    firstCaseDone_ = true;
    spectralPass();
    afterPass();
}

void Run::afterPass() {
    finishBroadband(sun_.cosZenith, spectrum_.etrTotal, deck_.illuminanceMode, totals_);
    if (deck_.massMode == 4) return;
    writeBroadbandReport(report_,
                         BroadbandReportSettings{deck_.wavelengthMin, deck_.wavelengthMax, spectrum_.wavelengthCount,
                                                 deck_.tiltMode, circumsolarState_, deck_.illuminanceMode,
                                                 photopic_.cieYear},
                         totals_);
}

}  // namespace telvan
