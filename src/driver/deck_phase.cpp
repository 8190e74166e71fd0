// The deck phase: cards 1 to 16 in order, each followed by the physics it
// fixes, because later cards depend on it.
#include <string>

#include "aerosol/aerosol_model.hpp"
#include "aerosol/turbidity.hpp"
#include "atmosphere/ozone_column.hpp"
#include "atmosphere/pollution_loads.hpp"
#include "atmosphere/precipitable_water.hpp"
#include "atmosphere/site_atmosphere.hpp"
#include "atmosphere/site_pressure.hpp"
#include "output/inputs_report.hpp"
#include "radiation/albedo_library.hpp"
#include "driver/run.hpp"
#include "io/io_failure.hpp"

namespace telvan {

// Reads the cards strictly in deck order, since each read continues where the last one ended. Two
// rejections, too much precipitable water and a range that is not positive, return early with
// exitStatus_ and deckEnded_ set instead of throwing, so the caller must test deckEnded_ before it
// runs cases.
void Run::readDeck() {
    DeckCards& cards = *cards_;
    InputDeck& d = deck_;

    cards.readCard1(d);

    cards.readCard2(d);
    // Comes before card 3 because setUpAtmosphere works on the same atmosphere_ and also takes the
    // pressure mode.
    setUpSitePressure({d.pressureMode, d.pressure, d.altitude, d.latitude}, atmosphere_);

    cards.readCard3(d);
    setUpAtmosphere({d.atmosphereMode, d.referenceAtmosphere, d.pressureMode, d.airTemperature, d.relativeHumidity,
                     d.season, d.dailyMeanTemperature},
                    atmosphere_);

    cards.readCard4(d);
    setUpPrecipitableWater({d.waterVapourMode, d.precipitableWater}, atmosphere_);
    // Checked before the water vapour file is considered, so a rejected deck stops here with cards
    // 5 and later unread.
    if (precipitableWaterAboveLimit(atmosphere_)) {
        writePrecipitableWaterAbort(report_, atmosphere_.precipitableWater);
        exitStatus_ = kExitDeckRejected;
        deckEnded_ = true;
        return;
    }
    if (waterVapourFileNeeded(atmosphere_)) {
        openAbsorptionFiles(FileOpening::WithWater);
    }

    cards.readCard5(d);
    setUpOzoneColumn({d.ozoneMode, d.ozoneAltitudeCorrection, d.ozoneColumn}, atmosphere_);
    if (ozoneFilesNeeded(atmosphere_)) {
        openAbsorptionFiles(FileOpening::WithOzone);
    }

    cards.readCard6(d);
    setUpPollutionLoad({d.gasMode, d.pollutionLoad, d.userPollutantAmounts}, gases_);
    setUpNo2Column(atmosphere_, gases_);

    cards.readCard7(d);
    cards.readCard7a(d);
    // A choice of 3 opens "Spctrm_3.dat"; a choice outside 1 to 7 opens no spectrum file here.
    if (d.spectrumChoice >= 1 && d.spectrumChoice <= 7) {
        spectrumFile_.open(data(), "Spctrm_" + std::to_string(d.spectrumChoice) + ".dat");
    }

    cards.readCard8(d);
    // Card 8a is in the deck only for the user model. Reading it for another model would consume
    // the values of card 9.
    if (aerosolModelIndexOf(d.aerosolModel.view()) == kAerosolUser) cards.readCard8a(d);
    selectAerosolModel({d.aerosolModel, d.alpha1, d.alpha2, d.userSingleScatteringAlbedo, d.userAsymmetry}, atmosphere_,
                       aerosol_);

    cards.readCard9(d);
    if (setTurbidity({d.turbidityMode, d.tau500, d.beta, d.schueppB, d.visualRange, d.visibility}, atmosphere_,
                     aerosol_) == TurbidityOutcome::RangeNotPositive) {
        writeRangeFatalError(report_);
        exitStatus_ = kExitDeckRejected;
        deckEnded_ = true;
        return;
    }
    // The banner and input blocks take both atmosphere_ and aerosol_, so they wait until the
    // turbidity is set.
    writeBanner(report_, d.comment, atmosphere_, aerosol_);
    writeInputsBlock(report_, atmosphere_, aerosol_);
    writeTemperaturesBlock(report_, atmosphere_);

    cards.readCard10(d);
    // A negative choice means the constant albedo of card 10a, so there is no table to load.
    if (d.zonalAlbedoChoice >= 0) loadAlbedoTable(d.zonalAlbedoChoice, "10", data(), zonalAlbedoTable_, report_);
    cards.readCard10b(d);
    if (d.tiltMode != 0) {
        cards.readCard10c(d);
        // Equal material codes share one table: with 5 on both cards the local pointer goes to the
        // zonal table, while 5 and 8 load a second one.
        if (d.localAlbedoChoice >= 0 && d.localAlbedoChoice == d.zonalAlbedoChoice) {
            localAlbedo_ = &zonalAlbedoTable_;
        } else if (d.localAlbedoChoice >= 0) {
            loadAlbedoTable(d.localAlbedoChoice, "10c", data(), localAlbedoTable_, report_);
        }
    }

    cards.readCard11(d);
    {
        // The deck gives nm and the warning takes the limits divided by 1000, in µm: 280 to 4000
        // nm becomes 0.28 to 4. The division is done in double and rounded to float once.
        const float lower = static_cast<float>(static_cast<double>(d.wavelengthMin) / 1000.0);
        const float upper = static_cast<float>(static_cast<double>(d.wavelengthMax) / 1000.0);
        if (d.zonalAlbedoChoice >= 0) writeAlbedoRangeWarning(report_, zonalAlbedoTable_, lower, upper);
        // A shared table was already checked as the zonal one, so a second warning would only
        // repeat the first.
        if (d.tiltMode != 0 && d.localAlbedoChoice >= 0 && d.localAlbedoChoice != d.zonalAlbedoChoice) {
            writeAlbedoRangeWarning(report_, localAlbedoTable_, lower, upper);
        }
    }

    cards.readCard12(d);
    if (d.printMode != 0) {
        cards.readCard12a(d);
        if (d.INTVL < 0.5f) writeIntervalError(report_);
    }
    // printMode 1 reads card 12a only; from 2 upwards the deck also holds the spreadsheet
    // variables, and their file is created.
    if (d.printMode >= 2) {
        createOutput(spreadsheet_, names_.spreadsheetFileName, ".EXT");
        cards.readCard12bc(d);
        // A negative count is taken as 0, because converted to size_t it would become a huge span
        // length.
        writeVariableList(report_, names_.spreadsheetFileName,
                          std::span<const std::int32_t>(d.outputCodes.data(), static_cast<std::size_t>(
                                                                                   d.outputCount > 0 ? d.outputCount : 0)));
    }

    cards.readCard13(d);
    radiometer_ = setUpCircumsolarRadiometer({d.circumsolarMode, d.Slope, d.Apert, d.Limit});
    prepareCircumsolarSky(radiometer_, aerosol_.aerosolModelIndex, atmosphere_.relativeHumidity, d.zonalAlbedo);
    circumsolarState_ = radiometer_.state;
    cards.readCard14(d);
    if (d.scanMode == 1) {
        // The card is checked before the scan file is created.
        checkScanCard(scanCard(d));
        createOutput(scan_, names_.scanFileName, ".SCN");
    }
    cards.readCard15(d);
    if (d.illuminanceMode != 0) photopic_ = loadPhotopicTable(d.illuminanceMode, data());
    cards.readCard16(d);

    // Waits for card 16 because the ranges depend on the illuminance and UV choices. The test
    // below therefore sees the adjusted limits, and equal limits pass.
    adjustWavelengthLimits(d);
    if (d.wavelengthMin > d.wavelengthMax) {
        throw DeckRejected("Card 11: after the adjustments the wavelength range is empty (" +
                           std::to_string(d.wavelengthMin) + " to " + std::to_string(d.wavelengthMax) + " nm)");
    }
    setBeta1(aerosol_);
    // Needs the circumsolar state set after card 13 as well as the tilt mode.
    tableVariant_ = tableVariant(d.tiltMode, circumsolarState_);
    spreadsheetColumns_ = SpreadsheetColumns(std::span<const std::int32_t>(
        d.outputCodes.data(), static_cast<std::size_t>(d.outputCount > 0 ? d.outputCount : 0)));

    writeAlbedoChoiceLines(report_, "ZONAL", d.zonalAlbedoChoice, d.zonalAlbedo, zonalAlbedoTable_);
    writeCircumsolarReport(report_, radiometer_);
    if (d.tiltMode != 0) writeAlbedoChoiceLines(report_, "LOCAL", d.localAlbedoChoice, d.localAlbedo, *localAlbedo_);
}

}  // namespace telvan
