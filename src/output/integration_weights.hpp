// Integration weights of the spectral grid: the width in nm of the
// interval each wavelength stands for (0.5 nm below 400 nm, 1 nm to
// 1700 nm, 5 nm from 1706 nm, the joins between), halved at the two limits
// of the run.  Sums of weighted spectral irradiances are broadband
// irradiances in W/m².
#pragma once

namespace telvan {

// `wavelengthMin` and `wavelengthMax` are the run's limits as adjusted
// after card 16.
float integrationWeight(float wavelength, float wavelengthMin, float wavelengthMax);

}  // namespace telvan
