#!/usr/bin/python3
"""The AM1.5 reference spectrum from Python: the pvlib-style call, its
integrals, and a plot of the direct, diffuse and global spectra.

    examples/python/reference_spectrum.py [PLOT.png]
"""
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np

import telvan

# Sun 48.19 deg from the zenith (air mass 1.5), a plane tilted 37 deg toward
# it, sea level, 1.42 cm of water, 0.34 atm-cm of ozone, rural aerosol of
# optical depth 0.084 at 500 nm, a light sandy soil.
spectra = telvan.spectrum(apparent_zenith=48.19, aoi=11.19, surface_tilt=37, ground_albedo=0.2,
                          surface_pressure=101325, relative_airmass=1.5, precipitable_water=1.42, ozone=0.34,
                          aerosol_turbidity_500nm=0.084, albedo_material=38)
w = spectra["wavelength"]
for key in ("dni", "dhi", "poa_direct", "poa_sky_diffuse", "poa_ground_diffuse", "poa_global"):
    print(f"{key:>20s}: {np.trapz(spectra[key][:, 0], w):8.2f} W/m2")

fig, ax = plt.subplots(figsize=(10, 5.6))
ax.plot(w, spectra["dni_extra"][:, 0], color="0.6", lw=0.7, label="extraterrestrial")
ax.plot(w, spectra["dni"][:, 0], lw=0.8, label="direct normal")
ax.plot(w, spectra["dhi"][:, 0], lw=0.8, label="diffuse horizontal")
ax.plot(w, spectra["poa_global"][:, 0], lw=0.8, label="global, 37° tilt")
ax.set_xlim(280, 2500)
ax.set_xlabel("wavelength (nm)")
ax.set_ylabel("spectral irradiance (W m$^{-2}$ nm$^{-1}$)")
ax.set_title("AM1.5 reference conditions")
ax.legend()
out = sys.argv[1] if len(sys.argv) > 1 else "reference-spectrum.png"
fig.savefig(out, dpi=100, bbox_inches="tight")
print("plot:", out)
