/*
 * Checks how the cards of a deck become the state of the atmosphere at the site: pressure and
 * altitude, temperatures and humidity, precipitable water, and ozone. Each set-up step reads its
 * own card and adds to one shared AtmosphereState, so later steps depend on fields left by earlier
 * ones; the altitude, for example, is read by the atmosphere, water and ozone steps. Cards that
 * cannot be used raise DeckRejected, while too much water is reported through a predicate and a
 * message. Several tests reuse one state on purpose, so a step must overwrite what an earlier call
 * left behind.
 */
#include <string>

#include <gtest/gtest.h>

#include "atmosphere/ozone_column.hpp"
#include "atmosphere/precipitable_water.hpp"
#include "atmosphere/reference_atmospheres.hpp"
#include "atmosphere/site_atmosphere.hpp"
#include "atmosphere/site_pressure.hpp"
#include "deck/input_deck.hpp"
#include "io/io_failure.hpp"

namespace telvan {
namespace {

// The cards of a deck as the deck phase hands them on.
SitePressureCard sitePressureCard(const InputDeck& d) { return {d.pressureMode, d.pressure, d.altitude, d.latitude}; }
// The braces fill the card by position, so the order here must follow the card's own; two numbers
// swapped by mistake could still compile.
WaterVapourCard waterVapourCard(const InputDeck& d) { return {d.waterVapourMode, d.precipitableWater}; }
OzoneCard ozoneCard(const InputDeck& d) { return {d.ozoneMode, d.ozoneAltitudeCorrection, d.ozoneColumn}; }
// The pressure mode travels with this card too, because the atmosphere step uses it to decide
// whether the table pressure replaces the one already in the state.
AtmosphereCard atmosphereCard(const InputDeck& d) {
    return {d.atmosphereMode, d.referenceAtmosphere, d.pressureMode, d.airTemperature, d.relativeHumidity, d.season,
            d.dailyMeanTemperature};
}

// Expected values were worked out by hand from the formulas (a few lines of
// a script), rounded to single precision where the model holds them so.

AtmosphereState afterCard2(std::int32_t mode, float pressure, float altitude, double latitude = 0) {
    // Starts from a fresh deck and state on each call, so no result can leak from one mode into
    // the next. The state is returned only if the card is accepted; otherwise DeckRejected passes
    // through to the caller.
    InputDeck deck;
    deck.pressureMode = mode;
    deck.pressure = pressure;
    deck.altitude = altitude;
    deck.latitude = latitude;
    AtmosphereState a;
    setUpSitePressure(sitePressureCard(deck), a);
    return a;
}

TEST(SitePressure, AltitudeFromPressure) {
    // x = 0.014321 - 0.00544 ln(p / 1013.25), z = (sqrt(x) - 0.11963) / 0.00272.
    EXPECT_FLOAT_EQ(afterCard2(0, 1013.25f, 0).altitude, 0.014845819f);  // about 15 m, not 0
    // ln(1050 / 1013.25) = 0.03563 gives x = 0.014127 and sqrt(x) = 0.11886, which is below
    // 0.11963, so the altitude would be negative and is held at 0.
    EXPECT_EQ(afterCard2(0, 1050.0f, 0).altitude, 0.0f);                 // negative root: sea level
    EXPECT_FLOAT_EQ(afterCard2(7, 850.0f, 0).altitude, 1.4591864f);      // any other mode acts as 0
    const AtmosphereState a = afterCard2(0, 850.0f, 0);
    EXPECT_FLOAT_EQ(a.pressureRatio, 850.0f / 1013.25f);
    // The deficit is formed from the ratio already rounded to single precision.
    EXPECT_FLOAT_EQ(a.pressureDeficit, 1.0f - a.pressureRatio);
}

TEST(SitePressure, PressureFromLatitudeAndAltitude) {
    // At exactly 45 degrees f = 1: 1013.25 exp(0.00177).
    const AtmosphereState at45 = afterCard2(2, 0, 0, 45);
    // The altitude formula above inverts ln(p / 1013.25) = 0.00177 - 0.11963 z - 0.00136 z². At z
    // = 0 this gives 1015 mb and not 1013.25, which is why 1013.25 mb comes back as about 15 m.
    // The pressure of 0 passed in is replaced.
    EXPECT_FLOAT_EQ(at45.pressure, 1015.04504f);
    EXPECT_EQ(at45.latitude, 45.0);
    // 30 degrees, 1 km: f = 0.99819189 + 0.00344804 = 1.00163993.
    EXPECT_FLOAT_EQ(afterCard2(2, 0, 1, 30).pressure, 900.84827f);
    // Pressure and altitude as given.
    const AtmosphereState given = afterCard2(1, 900, 1.2f);
    EXPECT_EQ(given.pressure, 900.0f);
    EXPECT_EQ(given.altitude, 1.2f);
}

TEST(SitePressure, APressureThatCannotGiveAnAltitudeIsRejected) {
    // Both modes derive the altitude from the logarithm of the pressure, which has no finite value
    // at 0 or below.
    for (std::int32_t mode : {0, 7}) {
        for (float p : {0.0f, -5.0f}) {
            try {
                afterCard2(mode, p, 0);
                // Reached only when no exception came; FAIL ends the whole test here.
                FAIL() << "accepted " << p << " mb in mode " << mode;
            } catch (const DeckRejected& e) {
                // The message has to name the card, so that the user can find the bad entry.
                EXPECT_NE(std::string(e.what()).find("Card 2a"), std::string::npos) << e.what();
            }
        }
    }
    // Mode 1 takes no logarithm, so a pressure of 0 passes and only a negative one is refused.
    EXPECT_THROW(afterCard2(1, -1.0f, 0), DeckRejected);
    EXPECT_NO_THROW(afterCard2(1, 0.0f, 0));
}

TEST(ReferenceAtmospheres, CodesAreComparedExactly) {
    EXPECT_EQ(referenceAtmosphereIndex("USSA"), 1);
    // A trailing blank is accepted because codes are held padded to four characters; a leading
    // blank or lower case gives 0, the index for an unknown code.
    EXPECT_EQ(referenceAtmosphereIndex("MLS "), 2);
    EXPECT_EQ(referenceAtmosphereIndex("AW"), 10);
    EXPECT_EQ(referenceAtmosphereIndex("mls"), 0);
    EXPECT_EQ(referenceAtmosphereIndex(" MLS"), 0);
}

TEST(ReferenceAtmospheres, LevelsAndFourPointInterpolation) {
    struct Case {
        float altitude;
        ReferenceAtmosphereValues expected;  // pressure, air, sea level, stratosphere, humidity, water
    };
    // Mid-latitude summer.  Exactly 2 km: the table values.  0.5 km: k = 2,
    // t = -0.5, weights 0.3125, 0.9375, -0.3125, 0.0625 on 0..3 km.  2.5 km
    // (k = 3) and 5 km (extrapolated from 1..4 km) likewise by hand.
    const Case cases[] = {
        {2.0f, {802.0f, 285.2f, 294.2f, 227.3f, 54.76f, 1.0301f}},
        {0.5f, {956.015625f, 291.85626f, 294.2f, 230.9f, 70.819374f, 2.2927699f}},
        {2.5f, {754.875f, 282.29376f, 294.2f, 226.10625f, 49.569374f, 0.7737506f}},
        {5.0f, {558.0f, 268.70001f, 294.2f, 219.70003f, 39.009995f, 0.17315972f}},
    };
    for (const Case& c : cases) {
        // Index 2 is MLS. At 5 km the cubic through 1, 2, 3 and 4 km has the weights -1, 4, -6 and
        // 4, so small table changes are magnified there. The sea-level temperature stays at 294.2
        // whatever the altitude.
        const ReferenceAtmosphereValues v = lookupReferenceAtmosphere(2, c.altitude);
        EXPECT_FLOAT_EQ(v.pressure, c.expected.pressure) << c.altitude;
        EXPECT_FLOAT_EQ(v.airTemperature, c.expected.airTemperature) << c.altitude;
        EXPECT_FLOAT_EQ(v.seaLevelTemperature, c.expected.seaLevelTemperature) << c.altitude;
        EXPECT_FLOAT_EQ(v.stratosphericTemperature, c.expected.stratosphericTemperature) << c.altitude;
        EXPECT_FLOAT_EQ(v.relativeHumidity, c.expected.relativeHumidity) << c.altitude;
        EXPECT_FLOAT_EQ(v.precipitableWater, c.expected.precipitableWater) << c.altitude;
    }
}

// Pressure mode 1 is the default so that a test keeps the pressure it put in the state, unless it
// asks for the table value.
InputDeck referenceDeck(const char* code, std::int32_t pressureMode = 1) {
    InputDeck deck;
    deck.pressureMode = pressureMode;
    deck.atmosphereMode = 1;
    deck.referenceAtmosphere = code;
    return deck;
}

TEST(SiteAtmosphere, ReferenceAtmosphereAtTheSiteAltitude) {
    AtmosphereState a;
    // The altitude has to be in the state before the call, since the table is interpolated at it.
    a.altitude = 0.5f;
    a.pressure = 950;
    a.pressureRatio = 950 / 1013.25f;
    setUpAtmosphere(atmosphereCard(referenceDeck("MLS")), a);
    EXPECT_EQ(a.atmosphereIndex, 2);
    EXPECT_EQ(a.referenceAtmosphere.view(), "MLS ");
    EXPECT_FLOAT_EQ(a.groundTemperature, 291.85626f);
    // airTemperature is held in °C and groundTemperature in K, for the same air.
    EXPECT_FLOAT_EQ(a.airTemperature, 291.85626f - 273.15f);
    EXPECT_FLOAT_EQ(a.temperatureRatio, 291.85626f / 273.15f);
    EXPECT_EQ(a.seaLevelTemperature, 294.2f);
    EXPECT_FLOAT_EQ(a.relativeHumidity, 70.819374f);
    EXPECT_FLOAT_EQ(a.referenceWater, 2.2927699f);
    EXPECT_FLOAT_EQ(a.stratosphericTemperature, 230.9f);
    EXPECT_EQ(a.pressure, 950.0f);  // pressureMode 1 keeps the given pressure

    // pressureMode 2: the table pressure replaces the latitude formula, the ratio stays.
    AtmosphereState b = a;
    setUpAtmosphere(atmosphereCard(referenceDeck("MLS", 2)), b);
    EXPECT_FLOAT_EQ(b.pressure, 956.015625f);
    // The two fields now disagree: the pressure is 956 mb, but the ratio still belongs to 950 mb.
    EXPECT_EQ(b.pressureRatio, a.pressureRatio);
}

TEST(SiteAtmosphere, UnknownReferenceCodeIsRejected) {
    AtmosphereState a;
    try {
        setUpAtmosphere(atmosphereCard(referenceDeck("mls")), a);
        FAIL() << "accepted";
    } catch (const DeckRejected& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Card 3a"), std::string::npos) << m;
        // The code is quoted as the user typed it, without padding.
        EXPECT_NE(m.find("\"mls\""), std::string::npos) << m;
    }
}

TEST(SiteAtmosphere, UserAtmosphereReducesTheDailyMeanToSeaLevel) {
    struct Case {
        float altitude;
        const char* season;
        float seaLevel, stratosphere;
    };
    // The stratospheric temperature follows from the sea-level temperature and the season. The
    // same 288.15 K gives 233.09 K in summer and 224.80 K in winter, and a warmer sea level lowers
    // the summer value but raises the winter one.
    const Case cases[] = {
        // At exactly 0 km no reduction: 15 + 273.15.
        {0.0f, "SUMMER", 288.15f, 233.09334f},
        // From 0.001 km the limits a = 49.42 and b = 0.1878 apply: (288.15 - 49.42) / 0.8122.
        {0.001f, "SUMMER", 293.93005f, 231.10114f},
        // 2 km: a = 33.476, b = 0.132274.
        {2.0f, "WINTER", 293.49588f, 226.32045f},
        // The season word is compared exactly: lower case is summer.
        {0.0f, "winter", 288.15f, 233.09334f},
        {0.0f, "WINTER", 288.15f, 224.79698f},
    };
    for (const Case& c : cases) {
        InputDeck deck;
        deck.atmosphereMode = 0;
        deck.airTemperature = 20;
        deck.relativeHumidity = 50;
        deck.season = c.season;
        deck.dailyMeanTemperature = 15;
        AtmosphereState a;
        a.altitude = c.altitude;
        setUpAtmosphere(atmosphereCard(deck), a);
        // One past the index 10 of AW, so a user atmosphere cannot be taken for a table entry.
        EXPECT_EQ(a.atmosphereIndex, 11);
        EXPECT_EQ(a.referenceAtmosphere.view(), "USER");
        // The ground takes the air temperature, 20 + 273.15; the daily mean of 15 °C goes into the
        // sea-level value instead.
        EXPECT_FLOAT_EQ(a.groundTemperature, 293.15f);
        EXPECT_EQ(a.relativeHumidity, 50.0f);
        // The same at 0, 0.001 and 2 km, unlike the reference water of a table atmosphere.
        EXPECT_EQ(a.referenceWater, 1.4164f);
        EXPECT_FLOAT_EQ(a.seaLevelTemperature, c.seaLevel) << c.altitude << " " << c.season;
        EXPECT_FLOAT_EQ(a.stratosphericTemperature, c.stratosphere) << c.altitude << " " << c.season;
    }
}

TEST(SiteAtmosphere, TemperaturesBlock) {
    AtmosphereState a;
    a.groundTemperature = 291.85626f;
    a.seaLevelTemperature = 294.2f;
    a.ozoneTemperature = 230.9f;
    a.no2Temperature = 230.9f;
    StringSink report;
    writeTemperaturesBlock(report, a);
    // Temperatures are rounded to one decimal, so 291.85626 prints as 291.9.
    EXPECT_EQ(report.text(),
              "* TEMPERATURES:\r\n"
              "     Ground Level = 291.9 K\r\n"
              "     Sea Level = 294.2 K\r\n"
              "     Ozone (effective) = 230.9 K\r\n"
              "     NO2 (effective) = 230.9 K\r\n"
              "\r\n");
}

// Season and daily mean keep the deck's defaults, as the water tests look at neither.
AtmosphereState userAtmosphere(float altitude, float airTemperature, float humidity) {
    InputDeck deck;
    deck.atmosphereMode = 0;
    deck.airTemperature = airTemperature;
    deck.relativeHumidity = humidity;
    AtmosphereState a;
    a.altitude = altitude;
    setUpAtmosphere(atmosphereCard(deck), a);
    return a;
}

TEST(PrecipitableWater, AllModes) {
    InputDeck deck;
    // From 20 °C and 50 %: es = 23.387 mb, density 8.6439 g/m³, scale height 2.1594 km.
    deck.waterVapourMode = 2;
    AtmosphereState a = userAtmosphere(0, 20, 50);
    setUpPrecipitableWater(waterVapourCard(deck), a);
    // Density times scale height: 8.6439 g/m³ x 2.1594 km = 18.666 kg/m², and 10 kg/m² is 1 cm of
    // water.
    EXPECT_FLOAT_EQ(a.precipitableWater, 1.866558f);

    // Mode 1 with a user atmosphere: the US Standard value at 1 km.
    deck.waterVapourMode = 1;
    a = userAtmosphere(1, 20, 50);
    setUpPrecipitableWater(waterVapourCard(deck), a);
    EXPECT_EQ(a.precipitableWater, 0.91753f);

    // Mode 1 with a reference atmosphere and any unknown mode: the reference water.
    for (std::int32_t mode : {1, 5}) {
        deck.waterVapourMode = mode;
        AtmosphereState r;
        r.altitude = 0.5f;
        setUpAtmosphere(atmosphereCard(referenceDeck("MLS")), r);
        setUpPrecipitableWater(waterVapourCard(deck), r);
        EXPECT_FLOAT_EQ(r.precipitableWater, 2.2927699f) << mode;
        // After both set-ups the ozone and NO2 temperatures equal the stratospheric temperature of
        // the reference atmosphere.
        EXPECT_FLOAT_EQ(r.ozoneTemperature, 230.9f);
        EXPECT_FLOAT_EQ(r.no2Temperature, 230.9f);
    }

    deck.waterVapourMode = 0;
    deck.precipitableWater = 0;
    // The state still holds 0.91753 from the user atmosphere, so this also shows that a card value
    // of 0 replaces it and is not read as missing.
    setUpPrecipitableWater(waterVapourCard(deck), a);
    EXPECT_EQ(a.precipitableWater, 0.0f);
    EXPECT_FALSE(waterVapourFileNeeded(a));
}

TEST(PrecipitableWater, AboveTwelveCentimetresAbortsTheRun) {
    AtmosphereState a;
    a.precipitableWater = 12.0f;
    // The limit itself is allowed: 12 cm runs and needs the water vapour file, while 12.5 cm is
    // refused and needs none.
    EXPECT_FALSE(precipitableWaterAboveLimit(a));
    EXPECT_TRUE(waterVapourFileNeeded(a));
    a.precipitableWater = 12.5f;
    EXPECT_TRUE(precipitableWaterAboveLimit(a));
    EXPECT_FALSE(waterVapourFileNeeded(a));
    StringSink report;
    writePrecipitableWaterAbort(report, a.precipitableWater);
    EXPECT_EQ(report.text(),
              " The value selected or calculated for precipitable water, w, is     12.500, which is above the "
              "allowed maximum value of 12 cm. RUN ABORTED!\r\n");
}

TEST(OzoneColumn, TableOrCardWithAltitudeCorrection) {
    InputDeck deck;
    AtmosphereState a;
    a.altitude = 3;
    a.atmosphereIndex = 1;

    // Mode 1: the table value; a correction flag on the deck is ignored.
    deck.ozoneMode = 1;
    deck.ozoneAltitudeCorrection = 1;
    setUpOzoneColumn(ozoneCard(deck), a);
    EXPECT_EQ(a.ozoneColumn, 0.34379f);
    // The state records 0 although the deck says 1, so the column stays unscaled at 3 km.
    EXPECT_EQ(a.ozoneAltitudeCorrection, 0);
    EXPECT_EQ(a.correctedOzoneColumn, 0.34379f);

    // Card 5a with correction 1 at 2 km: 0.3 (1 - 2 x 0.00898).
    a.altitude = 2;
    // The correction flag on the deck is still 1 from above and takes effect now that the mode is
    // 0.
    deck.ozoneMode = 0;
    deck.ozoneColumn = 0.3f;
    setUpOzoneColumn(ozoneCard(deck), a);
    EXPECT_FLOAT_EQ(a.ozoneAltitudeFactor, 0.98204f);
    EXPECT_FLOAT_EQ(a.correctedOzoneColumn, 0.294612f);
    EXPECT_TRUE(ozoneFilesNeeded(a));

    // Any other correction value: the column as given.
    deck.ozoneAltitudeCorrection = 2;
    setUpOzoneColumn(ozoneCard(deck), a);
    EXPECT_EQ(a.correctedOzoneColumn, 0.3f);

    deck.ozoneColumn = 0;
    setUpOzoneColumn(ozoneCard(deck), a);
    // With a column of 0 there is no ozone to absorb, so its files are not needed.
    EXPECT_FALSE(ozoneFilesNeeded(a));

    // A user atmosphere takes the US Standard column.
    a.atmosphereIndex = 11;
    deck.ozoneMode = 1;
    setUpOzoneColumn(ozoneCard(deck), a);
    EXPECT_EQ(a.ozoneColumn, 0.34379f);
}

}  // namespace
}  // namespace telvan
