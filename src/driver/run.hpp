// The state of one run and its main sequence.  Private to the driver.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "aerosol/aerosol_state.hpp"
#include "atmosphere/absorption_files.hpp"
#include "atmosphere/absorption_records.hpp"
#include "atmosphere/atmosphere_state.hpp"
#include "atmosphere/gas_columns.hpp"
#include "atmosphere/water_vapour_transmittance.hpp"
#include "deck/deck_cards.hpp"
#include "deck/input_deck.hpp"
#include "driver/data_file.hpp"
#include "driver/file_names.hpp"
#include "driver/run_driver.hpp"
#include "engine/spectral_engine.hpp"
#include "io/output_file.hpp"
#include "io/text_file.hpp"
#include "model/broadband_totals.hpp"
#include "model/spectral_point.hpp"
#include "output/instrument_smoothing.hpp"
#include "output/photopic_table.hpp"
#include "output/spectral_tables.hpp"
#include "output/uv_integrals.hpp"
#include "radiation/albedo_table.hpp"
#include "radiation/circumsolar_correction.hpp"
#include "radiation/diffuse_irradiance.hpp"
#include "radiation/extraterrestrial_spectrum.hpp"
#include "radiation/tilted_surface.hpp"
#include "sun/case_geometry.hpp"
#include "sun/daily_integration.hpp"
#include "sun/sun_geometry.hpp"
#include "telvan/telvan.hpp"

namespace telvan {

// Cards 14 and 14a as the smoothing reads them, with the run's limits.
inline ScanCard scanCard(const InputDeck& d) {
    return {d.scanMode, d.filterShape, d.WV1, d.WV2, d.scanStep, d.FWHM, d.wavelengthMin, d.wavelengthMax};
}

// Card 17 and the record of the case as the sun position reads them.
inline CaseReading caseReading(const InputDeck& d) {
    return {.massMode = d.massMode,
            .Zenit = d.Zenit,
            .azimuth = d.azimuth,
            .elevation = d.elevation,
            .airMassInput = d.airMassInput,
            .year = d.year,
            .month = d.month,
            .day = d.day,
            .hour = d.hour,
            .latitude = d.latitude,
            .longitude = d.longitude,
            .timeZone = d.timeZone};
}

class CaseBoard;

class Run {
public:
    explicit Run(const RunOptions& options) : options_(options) {}
    // The whole run; returns the exit status.
    int execute();
    // Why the run stopped early (empty when it did not).
    const std::string& failure() const { return failure_; }
    // The signal that stopped the run (0: none).
    int stoppedBy() const { return stoppedBy_; }
    // A helper of a run on several threads: computes the cases it claims
    // on `board`, into memory (worker 0, the main run, writes the outputs).
    void shareCases(CaseBoard* board, int worker) {
        board_ = board;
        worker_ = worker;
    }

private:
    // Start and end of the run.
    void start();
    void openAbsorptionFiles(FileOpening opening);
    void closeAll();
    void reportFailure(const std::string& message);
    // Every open output file gets what is buffered and `marker`; all close.
    void endOutputFiles(const std::string& marker);
    // At a safe point: whether a stop was asked for; if so the files are
    // ended with the stop marker and the run is to return.
    bool stopRequested();

    // Deck phase (cards 1 to 16).
    void readDeck();
    // Case loop (card 17 and its records).
    void runCases();
    void connectAbsorptionFiles();
    bool caseGeometry();
    void runCase();
    void runDailyCase();
    DailyOptions dailyOptions() const { return {.uv = deck_.uvMode == 1, .illuminance = deck_.illuminanceMode != 0}; }
    void firstComputedCaseSteps();
    void sunDependentSetUp();
    // One spectral pass over the extraterrestrial spectrum.
    void spectralPass();
    void readPassFromFiles();
    void computeWavelengths();
    void writeWavelength(const LineQuantities& quantities, std::size_t wavelength);
    void afterPass();

    std::filesystem::path path(const FixedText<24>& name) const { return options_.directory / name.str(); }
    // Creates an output of the run: a file in the run's directory, or a
    // buffer in memory.
    void createOutput(OutputFile& file, const FixedText<24>& name, const char* suffix);
    void console(const std::string& line);

    // Results in memory and cases shared between threads.
    bool takeCase();
    void endCase();
    void captureSkipped();
    void captureContents();
    void captureCase();
    void captureSpectra();
    void captureDay();
    const DataSource& data() const;
    // The manifest of the data library, when the run directory holds one.
    const DataManifest* manifest() const { return manifest_ ? &*manifest_ : nullptr; }

    RunOptions options_;
    std::unique_ptr<DataSource> ownData_;  // when the options name none
    FileNames names_;
    std::string failure_;
    CaseBoard* board_ = nullptr;
    int worker_ = 0;
    bool keepCase_ = false;   // a helper computes a case of its own
    int exitStatus_ = kExitNormal;
    bool deckEnded_ = false;  // a fatal deck error ended the run early
    int stoppedBy_ = 0;       // the signal that stopped the run at a safe point
    bool inDailySteps_ = false;

    // Files.
    std::optional<DataManifest> manifest_;
    std::shared_ptr<const TextFile> deckText_;
    std::unique_ptr<FreeFormatReader> deckReader_;
    std::unique_ptr<DeckCards> cards_;
    OutputFile report_;
    OutputFile spreadsheet_;
    OutputFile scan_;
    std::array<DataFile, kAbsorptionFileCount> absorptionData_;  // by row of the table of absorption files
    DataFile spectrumFile_;

    // Records of the model.
    InputDeck deck_;
    AtmosphereState atmosphere_;
    GasColumns gases_;
    AerosolState aerosol_;
    SunGeometry sun_;
    SpectralPoint point_;
    BroadbandTotals totals_;
    SpectrumPass spectrum_;
    AlbedoTable zonalAlbedoTable_;
    AlbedoTable localAlbedoTable_;
    const AlbedoTable* localAlbedo_ = &localAlbedoTable_;  // the zonal table when both codes are equal
    PhotopicTable photopic_;
    SpectralEngine engine_;
    struct PlannedSpectrum {  // of the pass the plan was read from
        FixedText<64> source;
        float referenceSolarConstant = 0;
    } plannedSpectrum_;
    AbsorptionFiles absorptionFiles_;
    AbsorptionRecords absorptionRecords_;
    CircumsolarRadiometer radiometer_;
    TiltGeometry tilt_;
    UvIntegrals uv_;
    ScanSpectra scanSpectra_;
    std::vector<std::array<double, 6>> scanRecords_;  // of the last case, for the results
    std::optional<Spectra> spectra_;                  // of the last pass, for the results
    std::array<std::int32_t, 3> caseDate_{};          // year, month, day of the record
    DailyDay day_;
    DailySums dailySums_;
    bool dailyScalingLineDone_ = false;  // the scaling line goes with the first monthly-average day only
    bool inFirstPassingDay_ = false;

    // Counters of the case loop.
    std::int32_t caseIndex_ = 0;
    bool firstCaseDone_ = false;
    std::int32_t passCount_ = 0;
    TableVariant tableVariant_ = TableVariant::A;
    SpreadsheetColumns spreadsheetColumns_;
    RepeatedFields repeatedFields_;  // texts of the line fields that repeat from case to case
    std::int32_t circumsolarState_ = 0;
};

}  // namespace telvan
