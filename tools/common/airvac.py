"""Conversion of air wavelengths to vacuum wavelengths.

The data library keeps every wavelength on the vacuum scale.  Laboratory
spectra measured with grating spectrometers are often published on the air
scale (standard air, 15 C, 101325 Pa, 0.045 % CO2); they are shifted with
the refractive index of standard air before any binning.

Refractive index: the inversion by N. Piskunov (VALD3 documentation) of
the Birch & Downs (1994) / Morton (2000) dispersion formula of standard air,
n = 1 + 8.336624212083e-5 + 2.408926869968e-2 / (130.1065924522 - s^2)
      + 1.599740894897e-4 / (38.92568793293 - s^2),
with s = 1 / lambda_air in inverse micrometres; lambda_vac = n lambda_air.
Its error against the exact inversion is below 1e-8 in n (0.01 pm at 1 um),
far below the resolution of any data set used here.  The formula is meant
for 200 nm to a few micrometres.
"""
import numpy as np


def refractive_index_air(lam_air_nm):
    s2 = (1000.0 / np.asarray(lam_air_nm, dtype=float)) ** 2
    return (1.0 + 8.336624212083e-5 + 2.408926869968e-2 / (130.1065924522 - s2)
            + 1.599740894897e-4 / (38.92568793293 - s2))


def air_to_vacuum_nm(lam_air_nm):
    lam = np.asarray(lam_air_nm, dtype=float)
    if np.any(lam < 185.0):
        raise ValueError("air-vacuum conversion is used from 185 nm on only")
    return lam * refractive_index_air(lam)
