// Every value of the input deck (cards 1 to 17a).  Read once per run,
// except the card-17a fields, which each case overwrites.  All fields start
// at zero or blank text; a card that is not read leaves them so.
#pragma once

#include <array>
#include <cstdint>

#include "io/fixed_text.hpp"

namespace telvan {

struct InputDeck {
    // Card 1: run comment, echoed in the report banner.
    FixedText<64> comment;

    // Card 2: site pressure (0 pressure given, 1 pressure and altitude, 2 latitude and altitude).
    std::int32_t pressureMode = 0;
    float pressure = 0;   // mb
    float altitude = 0;   // km
    double latitude = 0;  // degrees; card 2a in pressureMode 2, card 17a in massMode 3 and 4

    // Card 3: atmosphere (0 user-defined, 1 reference atmosphere).
    std::int32_t atmosphereMode = 0;
    float airTemperature = 0;        // °C
    float relativeHumidity = 0;      // %
    FixedText<6> season;             // "WINTER" or anything else (summer)
    float dailyMeanTemperature = 0;  // °C
    FixedText<4> referenceAtmosphere;

    // Card 4: water vapour (0 given, 1 from the reference atmosphere, 2 from temperature and humidity).
    std::int32_t waterVapourMode = 0;
    float precipitableWater = 0;  // cm

    // Card 5: ozone (1 from the reference atmosphere, otherwise given on card 5a).
    std::int32_t ozoneMode = 0;
    std::int32_t ozoneAltitudeCorrection = 0;  // 1: reduce the given column for the site altitude
    float ozoneColumn = 0;                     // atm-cm

    // Card 6: trace gases (1 standard columns; otherwise a pollution load on card 6a).
    std::int32_t gasMode = 0;
    std::int32_t pollutionLoad = 0;  // 0 user amounts (card 6b), 1..4 predefined loads
    // Card 6b, in the order CH2O, CH4, CO, HNO2, HNO3, NO, NO2, NO3, O3, SO2 (atm-cm before the 0.1 scaling).
    std::array<float, 10> userPollutantAmounts{};

    // Card 7 and 7a: CO2 and the extraterrestrial spectrum file.
    float co2MixingRatio = 0;  // ppmv
    std::int32_t spectrumChoice = 0;

    // Card 8 and 8a: aerosol model.
    FixedText<64> aerosolModel;
    float alpha1 = 0;
    float alpha2 = 0;
    float userSingleScatteringAlbedo = 0;
    float userAsymmetry = 0;

    // Card 9 and 9a: turbidity (0 tau500, 1 beta, 2 Schuepp B, 3 visual range, 4 visibility).
    std::int32_t turbidityMode = 0;
    float tau500 = 0;
    float beta = 0;
    float schueppB = 0;
    float visualRange = 0;  // km
    float visibility = 0;   // km

    // Card 10 to 10d: zonal albedo and tilted surface.
    std::int32_t zonalAlbedoChoice = 0;  // < 0 constant albedo (card 10a), else a material code
    float zonalAlbedo = 0;
    std::int32_t tiltMode = 0;
    std::int32_t localAlbedoChoice = 0;
    float tilt = 0;            // degrees from horizontal; below -400: follows the sun
    float surfaceAzimuth = 0;  // degrees from North; below -400: faces the sun
    float localAlbedo = 0;

    // Card 11: spectral range and solar constant.
    float wavelengthMin = 0;  // nm
    float wavelengthMax = 0;  // nm
    float sunCorrection = 0;  // ratio of actual to mean extraterrestrial irradiance
    float solarConstant = 0;  // W/m2

    // Card 12 to 12c: printed spectra and spreadsheet variables.
    std::int32_t printMode = 0;
    float printMin = 0;  // nm
    float printMax = 0;  // nm
    float INTVL = 0;     // nm
    std::int32_t outputCount = 0;
    std::array<std::int32_t, 32> outputCodes{};

    // Card 13: circumsolar radiometer half-angles (degrees).
    std::int32_t circumsolarMode = 0;
    float Slope = 0;
    float Apert = 0;
    float Limit = 0;

    // Card 14: smoothed scans.
    std::int32_t scanMode = 0;
    std::int32_t filterShape = 0;  // 0 triangular, 1 Gaussian
    float WV1 = 0;       // nm
    float WV2 = 0;       // nm
    float scanStep = 0;  // nm
    float FWHM = 0;      // nm

    // Cards 15 and 16: illuminance and ultraviolet.
    std::int32_t illuminanceMode = 0;
    std::int32_t uvMode = 0;

    // Card 17 and the card-17a fields of one case.
    std::int32_t massMode = 0;
    double Zenit = 0;         // degrees (massMode 0)
    double azimuth = 0;       // degrees from North (massMode 0, 1)
    float elevation = 0;      // degrees (massMode 1)
    float airMassInput = 0;   // massMode 2
    std::int32_t year = 0;    // massMode 3
    std::int32_t month = 0;   // massMode 3 and 4
    std::int32_t day = 0;     // massMode 3
    float hour = 0;           // local standard time, h (massMode 3)
    double longitude = 0;     // degrees, positive east (massMode 3)
    float timeZone = 0;       // h, positive east (massMode 3)
    float timeStep = 0;       // minutes (massMode 4)
};

}  // namespace telvan
