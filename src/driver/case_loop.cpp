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
        if (deck_.massMode == 4) {
            applyDailyModeSwitches(deck_);
            runDailyCase();
            continue;
        }
        if (!caseGeometry()) continue;
        runCase();
    }
}

bool Run::caseGeometry() {
    sun_.Zenit = deck_.Zenit;
    sun_.azimuth = deck_.azimuth;
    return true;
}

// Once per run, at the first case whose geometry passes its checks.
void Run::firstComputedCaseSteps() {
    if (firstCaseDone_) return;
    firstCaseDone_ = true;
}

// What depends on the sun position and holds for a whole spectral pass.
void Run::sunDependentSetUp() {
    if (deck_.tiltMode != 0) tilt_ = computeTiltGeometry(deck_, sun_);
    diffuseCoefficients_ = diffuseCoefficients(sun_.cosZenith, sun_.massOzone);
}

void Run::runCase() {
    firstComputedCaseSteps();
    sunDependentSetUp();
    if (deck_.tiltMode != 0) writeTiltAngles(report_, tilt_);
    spectralPass();
    afterPass();
}

void Run::runDailyCase() {
    switch (setUpDailyDay(deck_, day_)) {
        case DaySetUp::MonthUndefined:
            writeMonthUndefined(report_, deck_.month);
            return;
        case DaySetUp::SunTooLow:
            writeSunTooLow(report_, day_);
            return;
        case DaySetUp::Ready:
            break;
    }
    inFirstPassingDay_ = !dailyScalingLineDone_;
    dailyScalingLineDone_ = true;
    dailySums_ = DailySums{};
    while (nextDailyStep(day_, sun_)) {
        firstComputedCaseSteps();
        sunDependentSetUp();
        spectralPass();
        afterPass();
        accumulateDailyStep(dailySums_, deck_, sun_.cosZenith, totals_, uv_.doseRates[kErythemaCie]);
    }
    writeDailyResults(report_, deck_, day_, dailySums_);
}

void Run::afterPass() {
    finishBroadband(sun_.cosZenith, spectrum_.etrTotal, deck_.illuminanceMode, totals_);
    if (deck_.massMode == 4) return;
    writeBroadbandReport(report_,
                         BroadbandReportSettings{deck_.wavelengthMin, deck_.wavelengthMax, spectrum_.wavelengthCount,
                                                 deck_.tiltMode, circumsolarState_, deck_.illuminanceMode,
                                                 photopic_.cieYear},
                         totals_);
    if (deck_.uvMode == 1) writeUvReport(report_, uv_, computeUvIndexes(uv_));
    if (deck_.scanMode == 1) writeSmoothedScans(scan_, deck_, scanSpectra_);
}

}  // namespace telvan
