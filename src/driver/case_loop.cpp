// The case loop: card 17 once, then one case per card-17a record until
// the deck ends (a partly read last record is dropped).
#include "atmosphere/gas_column_abundances.hpp"
#include "driver/case_board.hpp"
#include "driver/run_capture.hpp"
#include "driver/run.hpp"
#include "sun/case_geometry.hpp"
#include "sun/optical_masses.hpp"
#include "output/broadband.hpp"

namespace telvan {

// The line readers of the absorption files read through the driver's
// files; a file that is not open in this run never matches.
void Run::connectAbsorptionFiles() {
    for (std::size_t i = 0; i < kAbsorptionFileCount; ++i) {
        DataFile& f = absorptionData_[i];
        // The entry holds pointers into the DataFile, so a line reader updates its exhausted flag
        // and order in place. Opening a file replaces its reader, so this must run after the deck
        // phase has opened the files.
        absorptionFiles_[i] = f.isOpen() ? AbsorptionFile{&f.reader(), &f.exhausted, &f.order} : AbsorptionFile{};
    }
}

void Run::runCases() {
    connectAbsorptionFiles();
    cards_->readCard17(deck_);
    captureContents();
    for (;;) {
        if (stopRequested()) return;
        // Counted before the record is read and whether or not the case is computed, so the index
        // follows the position in the deck.
        ++caseIndex_;
        if (board_ != nullptr && board_->stopped()) return;
        if (!cards_->readCard17a(deck_)) return;
        caseDate_ = {deck_.year, deck_.month, deck_.day};  // as given: the geometry may move the day to UT's
        if (deck_.massMode == 4) {
            applyDailyModeSwitches(deck_);
            runDailyCase();
            // A day stopped between its steps has no results to close, so the loop leaves before
            // endCase.
            if (stoppedBy_ != 0) return;
        } else if (!caseGeometry()) {
            captureSkipped();
        } else if (takeCase()) {
            runCase();
        }
        // Reached by skipped cases and by cases this run did not take, as well as by computed
        // ones.
        endCase();
    }
}

// Runs before takeCase decides who computes the case, so a run that leaves the case to another
// still updates sun_ and the deck. A rejected case returns before sunCorrection is set, which then
// keeps its previous value.
bool Run::caseGeometry() {
    if (!computeCaseGeometry(caseReading(deck_), {atmosphere_.pressure, atmosphere_.groundTemperature}, sun_, report_)) {
        return false;
    }
    // A date and place give the Sun-Earth distance of the day.
    if (deck_.massMode == 3) deck_.sunCorrection = sun_.sunCorrection;
    return true;
}

// Once per run, at the first case whose geometry passes its checks.
void Run::firstComputedCaseSteps() {
    if (firstCaseDone_) return;
    firstCaseDone_ = true;
    // The CO2 ratio and gas mode come from cards read once, so these columns serve every later
    // case and daily step.
    computeGasColumns(atmosphere_, deck_.co2MixingRatio, deck_.gasMode, gases_);
    writeGasAbundances(report_, gases_, deck_.co2MixingRatio, deck_.gasMode);
}

// What depends on the sun position and holds for a whole spectral pass.
void Run::sunDependentSetUp() {
    // A tilt or azimuth below -400 follows the sun, so the angles are worked out again for each
    // sun position, before setSun passes them on.
    if (deck_.tiltMode != 0) tilt_ = computeTiltGeometry({deck_.tilt, deck_.surfaceAzimuth}, sun_);
    // The settings are taken from the deck at each pass, after massMode 4 has applied its
    // switches. The mode tests differ: uvMode and scanMode count only when they are 1, while
    // tiltMode, illuminanceMode and printMode count at any nonzero value.
    engine_.configure(
        PassSettings{
            .zonal = {.albedoChoice = deck_.zonalAlbedoChoice, .albedo = deck_.zonalAlbedo, .table = &zonalAlbedoTable_},
            .tilted = deck_.tiltMode != 0,
            .local = {.spectral = deck_.localAlbedoChoice >= 0, .albedo = deck_.localAlbedo},
            .localTable = localAlbedo_,
            .gasMode = deck_.gasMode,
            .wavelengthMin = deck_.wavelengthMin,
            .wavelengthMax = deck_.wavelengthMax,
            .uv = deck_.uvMode == 1,
            .illuminance = deck_.illuminanceMode != 0,
            .scans = deck_.scanMode == 1,
            .printed = deck_.printMode != 0,
            .allLines = options_.capture != nullptr && options_.capture->spectra,
            .printMin = deck_.printMin,
            .printMax = deck_.printMax,
            .printInterval = deck_.INTVL,
        },
        PlanSources{.atmosphere = &atmosphere_,
                    .gases = &gases_,
                    .aerosol = &aerosol_,
                    .radiometer = &radiometer_,
                    .photopic = &photopic_});
    engine_.setSun(sun_, tilt_);
}

void Run::runCase() {
    // The engine receives a pointer to gases_, so the gas columns are computed before it is
    // configured and run.
    firstComputedCaseSteps();
    sunDependentSetUp();
    if (deck_.tiltMode != 0) writeTiltAngles(report_, tilt_);
    spectralPass();
    afterPass();
}

void Run::runDailyCase() {
    switch (setUpDailyDay({deck_.month, deck_.latitude, deck_.timeStep, deck_.solarConstant}, day_)) {
        case DaySetUp::MonthUndefined:
            writeMonthUndefined(report_, deck_.month);
            captureSkipped();
            return;
        case DaySetUp::LatitudeOutOfRange:
            writeLatitudeOutOfRange(report_, deck_.latitude);
            return;
        case DaySetUp::SunTooLow:
            writeSunTooLow(report_, day_);
            captureSkipped();
            return;
        case DaySetUp::Ready:
            // The factor of this day replaces the one in the deck before any step of the day is
            // computed.
            deck_.sunCorrection = day_.distanceFactor;
            break;
    }
    // True only for the first day that passes the set-up. Both flags change before takeCase, so
    // they advance in the same way when another run computes the day.
    inFirstPassingDay_ = !dailyScalingLineDone_;
    dailyScalingLineDone_ = true;
    if (!takeCase()) return;
    dailySums_ = DailySums{};
    inDailySteps_ = true;
    // Each turn moves sun_ to the next step of the day and makes one full spectral pass; the loop
    // ends when no step is left.
    while (nextDailyStep(day_, sun_)) {
        // Stopping here drops the partial sums: no daily results are written.
        if (stopRequested()) return;
        // Daily steps do not go through caseGeometry, so the air masses for the new zenith angle
        // are set here.
        sun_.massRayleigh = rayleighAirMass(sun_.Zenit);
        computeOpticalMasses(sun_);
        firstComputedCaseSteps();
        sunDependentSetUp();
        spectralPass();
        afterPass();
        // Follows afterPass, which finishes the totals that are added to the day.
        accumulateDailyStep(dailySums_, dailyOptions(), sun_.cosZenith, totals_, uv_.doseRates[kErythemaCie]);
    }
    inDailySteps_ = false;
    writeDailyResults(report_, dailyOptions(), day_, dailySums_);
    captureDay();
}

void Run::afterPass() {
    finishBroadband(sun_.cosZenith, spectrum_.etrTotal, deck_.illuminanceMode, totals_);
    // A daily step is captured but prints no report of its own; the day is reported once, from the
    // sums.
    if (deck_.massMode == 4) {
        captureCase();
        return;
    }
    writeBroadbandReport(report_,
                         BroadbandReportSettings{deck_.wavelengthMin, deck_.wavelengthMax, spectrum_.wavelengthCount,
                                                 deck_.tiltMode, circumsolarState_, deck_.illuminanceMode,
                                                 photopic_.cieYear},
                         totals_);
    if (deck_.uvMode == 1) writeUvReport(report_, uv_, computeUvIndexes(uv_));
    if (deck_.scanMode == 1) {
        // Cleared for each case, so the records do not pile up from one case to the next; they are
        // filled only when a capture was requested.
        scanRecords_.clear();
        writeSmoothedScans(scan_, scanCard(deck_), scanSpectra_, options_.capture != nullptr ? &scanRecords_ : nullptr);
    }
    captureCase();
}

}  // namespace telvan
