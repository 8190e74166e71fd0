// What a run keeps in memory for its caller, and the sharing of its cases
// with other runs of the same deck on other threads.
#include "driver/case_board.hpp"
#include "driver/run.hpp"
#include "driver/run_capture.hpp"
#include "output/broadband.hpp"
#include "output/spectral_tables.hpp"

namespace telvan {

// At a case that will be computed: is it computed here?
bool Run::takeCase() {
    // A check-only run refuses every case here, so the deck is still read to its end.
    if (options_.checkOnly) return false;
    if (board_ == nullptr) return true;
    if (!firstCaseDone_) {
        // Every run computes the first case (it sets up the passes); the
        // main run keeps it.
        keepCase_ = worker_ == 0;
        // A helper computes it for that setup alone: its keepCase_ stays false and endCase() drops
        // what it wrote.
        return true;
    }
    // The main run either computes a case itself or appends a helper's outputs in its place, so
    // texts and results follow the order of the deck. An abandoned case is computed here after
    // all.
    if (worker_ == 0) {
        if (board_->mainComputes(caseIndex_)) return true;
        CaseOutputs handed = board_->take(caseIndex_);
        if (handed.abandoned) return true;
        report_.append(handed.report);
        if (spreadsheet_.isOpen()) spreadsheet_.append(handed.spreadsheet);
        if (scan_.isOpen()) scan_.append(handed.scan);
        if (options_.capture != nullptr) {
            Results& r = options_.capture->results;
            options_.capture->computed += handed.computed;
            // A helper clears its days before a claimed case, so the day indexes it hands over
            // start at 0. They are shifted by the days already stored: with 2 days here, index 0
            // becomes 2. The base must be taken before the handed days are pushed; a negative
            // index means no day and stays.
            const int dayBase = static_cast<int>(r.days.size());
            for (CaseResult& c : handed.cases) {
                if (c.day >= 0) c.day += dayBase;
                r.cases.push_back(std::move(c));
            }
            for (Daily& d : handed.days) r.days.push_back(std::move(d));
        }
        return false;
    }
    // After a refusal keepCase_ is still false, so endCase() drops whatever this record wrote.
    if (!board_->helperComputes(caseIndex_, worker_)) return false;
    // What the walk wrote before the claim is the main run's to write.
    report_.dropText();
    spreadsheet_.dropText();
    scan_.dropText();
    // The capture must hold the claimed case and nothing else, since endCase() hands it over
    // whole. The count restarts as well, because the main run adds it to its own total.
    if (options_.capture != nullptr) {
        options_.capture->results.cases.clear();
        options_.capture->results.days.clear();
        options_.capture->computed = 0;
    }
    keepCase_ = true;
    return true;
}

// After every record of card 17a.
void Run::endCase() {
    // Helpers return inside this branch, before the progress and onCase calls, which are left to
    // the main run or to a run without a board.
    if (board_ != nullptr && worker_ != 0) {
        if (keepCase_) {
            CaseOutputs outputs;
            outputs.report = report_.takeText();
            outputs.spreadsheet = spreadsheet_.takeText();
            outputs.scan = scan_.takeText();
            if (options_.capture != nullptr) {
                outputs.cases = std::move(options_.capture->results.cases);
                outputs.days = std::move(options_.capture->results.days);
                outputs.computed = options_.capture->computed;
            }
            board_->hand(caseIndex_, std::move(outputs));
        } else {
            report_.dropText();
            spreadsheet_.dropText();
            scan_.dropText();
        }
        if (options_.capture != nullptr) {
            // The vectors may just have been moved from, which leaves their contents unspecified;
            // clearing makes them surely empty.
            options_.capture->results.cases.clear();
            options_.capture->results.days.clear();
        }
        keepCase_ = false;
        return;
    }
    // Dropped after every record, so that the texts do not grow with the length of the deck.
    if (options_.outputsInMemory) {
        report_.dropText();
        spreadsheet_.dropText();
        scan_.dropText();
    }
    if (board_ != nullptr) board_->mainAt(caseIndex_);
    RunCapture* capture = options_.capture;
    if (capture == nullptr) return;
    capture->records = caseIndex_;
    Results& r = capture->results;
    // One record can add several cases (the time steps of a monthly-average day) or none, so all
    // from handedCases on are handed over. The references and the day pointer lead into the result
    // vectors; a callback must copy what it needs later, as later records can move or clear the
    // elements.
    if (capture->onCase) {
        for (std::size_t i = capture->handedCases; i < r.cases.size(); ++i) {
            const CaseResult& c = r.cases[i];
            capture->onCase(r.contents, c, c.day >= 0 ? &r.days[static_cast<std::size_t>(c.day)] : nullptr);
        }
    }
    if (!capture->keep) {
        // Only the days stay (few): the cases are counted.
        r.cases.clear();
    }
    // Taken after the clearing: without keep the size is 0, and the next record's cases are handed
    // over from index 0.
    capture->handedCases = r.cases.size();
    if (capture->progress) capture->progress(capture->computed, caseIndex_);
}

// After the deck phase: which blocks the cases have.
void Run::captureContents() {
    if (options_.capture == nullptr) return;
    Contents& c = options_.capture->results.contents;
    c.tilted = deck_.tiltMode > 0;
    c.circumsolar = circumsolarState_ > 0;
    c.illuminance = deck_.illuminanceMode != 0;
    c.efficacy = deck_.illuminanceMode == 2;
    // With illuminanceMode -2 and circumsolar output on, illuminance is true, efficacy is false
    // and this flag is true.
    c.circumsolarEfficacy = c.circumsolar && (deck_.illuminanceMode == 2 || deck_.illuminanceMode == -2);
    c.ultraviolet = deck_.uvMode == 1;
    c.scans = deck_.scanMode == 1;
    c.daily = deck_.massMode == 4;
    c.dated = deck_.massMode == 3;
}

// Helpers walk the same deck and meet the same skipped cases, so counting is left to the main run
// or a run without a board.
void Run::captureSkipped() {
    if (options_.capture != nullptr && (board_ == nullptr || worker_ == 0)) ++options_.capture->results.skipped;
}

// Gathers the case from the state the pass has left in sun_, totals_, uv_ and spectra_, so it must
// run before the next pass resets them. A case that is neither kept nor handed to onCase is still
// counted.
void Run::captureCase() {
    RunCapture* capture = options_.capture;
    if (capture == nullptr) return;
    ++capture->computed;
    if (!capture->keep && !capture->onCase) return;
    CaseResult c;
    c.index = caseIndex_;
    if (deck_.massMode == 4) {
        c.step = day_.step;
        // The index the day will get once captureDay() pushes it: with 2 days stored, each step of
        // the third day holds 2. The push must follow the last step and come before endCase()
        // looks the day up.
        c.day = static_cast<int>(capture->results.days.size());
    }
    Geometry& g = c.geometry;
    g.hasDate = deck_.massMode == 3;
    if (g.hasDate) {
        g.year = caseDate_[0];
        g.month = caseDate_[1];
        g.day = caseDate_[2];
        g.hour = deck_.hour;
        g.hourUT = sun_.hourUT;
        g.timeZone = deck_.timeZone;
        g.declination = sun_.declination;
        g.radiusVector = sun_.radiusVector;
        g.equationOfTime = sun_.equationOfTime;
        g.solarTime = sun_.solarTime;
        g.julianDay = sun_.julianDay;
    }
    if (deck_.massMode == 4) g.month = deck_.month;
    g.zenith = sun_.Zenit;
    g.azimuth = sun_.azimuth;
    g.airMass = sun_.massRayleigh;
    g.waterMass = sun_.massWater;
    g.ozoneMass = sun_.massOzone;
    g.aerosolMass = sun_.massAerosol;

    const BroadbandTotals& t = totals_;
    Broadband& b = c.broadband;
    b.extraterrestrial = t.etrBroadband;
    b.directNormal = t.directNormalBroadband;
    b.directHorizontal = t.directHorizontalBroadband;
    b.diffuseHorizontal = t.diffuseBroadband;
    b.globalHorizontal = t.globalBroadband;
    b.rayleighDiffuse = t.rayleighDiffuseBroadband;
    b.aerosolDiffuse = t.aerosolDiffuseBroadband;
    b.beamTransmittance = beamTransmittance(t);
    b.backscattered = backscatteredDiffuse(t);
    if (deck_.tiltMode != 0) {
        b.directTilt = t.directTiltBroadband;
        b.diffuseTilt = t.diffuseTiltBroadband;
        b.groundReflected = t.groundReflectedBroadband;
        b.globalTilt = t.globalTiltBroadband;
    }
    if (circumsolarState_ > 0) {
        b.directCircumsolar = t.directCircumsolarBroadband;
        b.diffuseMinusCircumsolar = t.diffuseCircumsolarBroadband;
    }
    if (deck_.illuminanceMode != 0) {
        b.illuminanceExtraterrestrial = t.illuminanceET;
        b.illuminanceDirect = t.illuminanceBeam;
        b.illuminanceDiffuse = t.illuminanceDiffuse;
        b.illuminanceGlobal = t.illuminanceGlobal;
        b.illuminanceGlobalTilt = t.illuminanceGlobalTilt;
        b.illuminanceDirectCircumsolar = t.illuminanceBeamCircumsolar;
        b.illuminanceDiffuseCircumsolar = t.illuminanceDiffuseCircumsolar;
        b.efficacyExtraterrestrial = t.efficacyET;
        b.efficacyDirect = t.efficacyBeam;
        b.efficacyDiffuse = t.efficacyDiffuse;
        b.efficacyGlobal = t.efficacyGlobal;
        b.efficacyGlobalTilt = t.efficacyGlobalTilt;
        b.efficacyDirectCircumsolar = t.efficacyBeamCircumsolar;
        b.efficacyDiffuseCircumsolar = t.efficacyDiffuseCircumsolar;
    }
    if (deck_.uvMode == 1) {
        Ultraviolet& u = c.ultraviolet;
        const UvIndexes indexes = computeUvIndexes(uv_);
        u.computed = true;
        u.uvA315 = uv_.uvA315;
        u.uvB315 = uv_.uvB315;
        u.uvA320 = uv_.uvA320;
        u.uvB320 = uv_.uvB320;
        for (std::size_t k = 0; k < u.doseRates.size(); ++k) u.doseRates[k] = uv_.doseRates[k];
        u.medPerHour = indexes.medRate;
        u.uvIndex = indexes.uvIndex;
    }
    if (deck_.scanMode == 1 && deck_.massMode != 4) {
        c.scans.reserve(scanRecords_.size());
        for (const auto& r : scanRecords_) c.scans.push_back({r[0], r[1], r[2], r[3], r[4], r[5]});
    }
    // Moved, as the spectra can hold many values for every wavelength. The reset that follows
    // keeps the next case from finding them again if its own pass captures none.
    if (capture->spectra) c.spectra = std::move(spectra_);
    spectra_.reset();
    capture->results.cases.push_back(std::move(c));
}

// The 32 catalogue values of every wavelength of the pass.
void Run::captureSpectra() {
    // Every wavelength is evaluated again below, not just the printed ones, so this work is
    // skipped when nobody would receive the spectra.
    if (options_.capture == nullptr || !options_.capture->spectra || (!options_.capture->keep && !options_.capture->onCase)) {
        return;
    }
    const std::size_t n = engine_.wavelengthCount();
    // Bit k stands for code k + 1: a mask of 5 keeps codes 1 and 3. The columns of the other codes
    // stay empty and must not be indexed.
    const std::uint32_t kept = options_.capture->spectraCodes;
    Spectra s;
    s.wavelengths.resize(n);
    for (std::size_t k = 0; k < kCatalogueVariables; ++k) {
        if ((kept >> k) & 1u) s.values[k].resize(n);
    }
    // Indexed by catalogue code, which starts at 1, hence the k + 1 below; element 0 is not used
    // here.
    float values[33];
    for (std::size_t i = 0; i < n; ++i) {
        const LineQuantities q = engine_.lineQuantities(i, point_);
        catalogueValuesOf(q, values);
        s.wavelengths[i] = q.get<&SpectralPoint::wavelength>();
        for (std::size_t k = 0; k < kCatalogueVariables; ++k) {
            if ((kept >> k) & 1u) s.values[k][i] = values[k + 1];
        }
    }
    spectra_ = std::move(s);
}

// Turns the sums over the time steps into the figures of the day. The push makes valid the index
// that captureCase() stored in each step, so a day must be pushed once and no more.
void Run::captureDay() {
    if (options_.capture == nullptr) return;
    const DailyFigures f = dailyFigures(day_, dailySums_);
    Daily d;
    d.month = deck_.month;
    d.latitude = deck_.latitude;
    d.extraterrestrial = f.extraterrestrial;
    d.directHorizontal = f.directHorizontal;
    d.diffuse = f.diffuse;
    d.globalHorizontal = f.globalHorizontal;
    d.globalTilt = f.globalTilt;
    d.directNormal = f.directNormal;
    d.clearness = f.clearness;
    d.hasUv = deck_.uvMode == 1;
    if (d.hasUv) d.erythemalDose = f.erythemalDose;
    d.hasIlluminance = deck_.illuminanceMode != 0;
    if (d.hasIlluminance) {
        d.illuminanceDirect = f.illuminanceDirect;
        d.illuminanceDiffuse = f.illuminanceDiffuse;
        d.illuminanceGlobal = f.illuminanceGlobal;
        d.illuminanceTilt = f.illuminanceTilt;
        d.illuminanceExtraterrestrial = f.illuminanceET;
    }
    options_.capture->results.days.push_back(d);
}

}  // namespace telvan
