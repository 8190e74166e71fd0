/*
 * Prints the opening of the report through Fortran-style record layouts: a banner naming the run,
 * then the atmosphere and aerosol inputs. Both functions read finished state and hand it to
 * `report`; the layouts are static and so built once, at the first call. Values meet the edit
 * descriptors by position, so a field added to a layout needs its value at the same place in the
 * list.
 */
#include "output/inputs_report.hpp"

namespace telvan {

void writeBanner(RecordSink& report, const FixedText<64>& comment, const AtmosphereState& atmosphere,
                 const AerosolState& aerosol) {
    static const RecordLayout layout(
        R"~(/, "******************  TELVAN2, version 2.9.2  *********", "**********", /, /, )~"
        R"~(" TELVAN: spectral clear-sky solar radiation model for horizontal, tilted and tracking surfaces", /, )~"
        R"~(20X, "The TELVAN developers, December 2026", /, /, )~"
        R"~(4X, "Documentation: README.md and docs/deck.md of the TELVAN distribution", /, )~"
        R"~(" Data library and its sources: data/README.md", /, /, )~"
        R"~(" NOTE: These references describe v. 2.8 or earlier!!!", /, )~"
        R"~(" See the User's Manual for details on recent changes...", /, /, 63("*"), /, /, )~"
        R"~(6X, " Reference for this run: ", A64, /, /, 64("-"), /, /, )~"
        R"~("* ATMOSPHERE : ", A4, "   AEROSOL TYPE: ", A10, /)~");
    // One value for each A field, in order: the run comment (A64), the reference atmosphere (A4)
    // and the aerosol model (A10).
    writeRecords(report, layout, {comment, atmosphere.referenceAtmosphere, aerosol.aerosolModel});
}

void writeInputsBlock(RecordSink& report, const AtmosphereState& a, const AerosolState& s) {
    static const RecordLayout layout(
        R"~("* INPUTS:", /, 5X, "Pressure (mb) = ", F7.2, "   Altitude (km)", " = ", F6.3, /, )~"
        R"~(5X, "Relative Humidity (%) = ", F5.2, 3X, "Precipitable Water (cm) = ", F6.4, /, )~"
        R"~(5X, "Ozone (atm-cm) = ", F6.4, " or ", F5.1, " Dobson Units", /, )~"
        R"~(3X, "AEROSOLS:  ", "Optical Depth at", " 500 nm = ", F6.4, "   Optical depth at 550 nm = ", F6.4, /, )~"
        R"~("     Angstrom's Beta = ", F6.4, "   Schuepp's", " B = ", F6.4, /, )~"
        R"~(5X, "Visual Range (km) = ", F6.1, "   Visibility ", "(km) = ", F6.1, /, )~"
        R"~(5X, "Alpha1 = ", F6.4, "  Alpha2 = ", F6.4, "   Mean Angstrom's Alpha = ", F6.4)~");
    // One atm-cm is 1000 Dobson units, so 0.3434 atm-cm prints as 343.4. The product is formed in
    // double and rounded to float once.
    const float dobson = static_cast<float>(static_cast<double>(a.correctedOzoneColumn) * 1000.0);
    writeRecords(report, layout,
                 {a.pressure, a.altitude, a.relativeHumidity, a.precipitableWater, a.correctedOzoneColumn, dobson,
                  s.tau500, s.tau550, s.beta, s.schueppB, s.visualRange, s.visibility, s.alpha1, s.alpha2,
                  s.meanAlpha});
}

}  // namespace telvan
