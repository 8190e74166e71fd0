#!/usr/bin/python3
"""Abs_O4.dat: O2-O2 collision-induced absorption, 280-1593 nm.

The model takes one binary cross section per wavelength (units of 1e-46
cm5 per molecule^2) and multiplies it by the O2-O2 column, the integral of
[O2]^2 along the vertical.  [O2]^2 falls off twice as fast as the air, so the
column is held in the lowest few kilometres; the cross sections are taken at
the [O2]^2-weighted mean temperature of the U.S. Standard Atmosphere 1976,
linearly interpolated between the measured temperatures.

Sets, each on its own span (vacuum wavelengths throughout):
  297-500 nm   Finkenzeller & Volkamer 2022, 223/263/293 K (weak UV bands and continuum)
  501-600 nm   Thalman & Volkamer 2013, 203/233/253/273/293 K (no data 496-509 nm)
  601-1342 nm  HITRAN CIA (Karman et al. 2019): 630 nm band 203/233/253/287 K (Thalman &
               Volkamer), B band 293 K, A band 296 K, 0.9 um 293 K, 1.06 um 293 K, 1.27 um 296 K
Where no set has data (below 297 nm, between the bands, 1343-1593 nm) the
record holds 0: the model reads 0 as no absorption.  Negative bin means
(noise of the weak bands) are written as 0 for the same reason.
"""
import sys
from pathlib import Path

import numpy as np

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
from common import grid                      # noqa: E402
from common.binning import Spectrum          # noqa: E402
from common.sources import SOURCES    # noqa: E402
from common.records import Log, check_header, fmt_e, write_records   # noqa: E402

SRC = SOURCES
DATA = TOOLS.parent / "data"
UNIT = 1e-46
MIN_COVER = 0.5
MAX_GAP = 1.0     # nm; wider steps between samples are gaps in a data set (Thalman-Volkamer: 389-428, 496-509 nm)


def effective_temperature():
    """[O2]^2-weighted mean temperature of the U.S. Standard Atmosphere."""
    d = np.loadtxt(SRC / "atmospheres" / "libRadtran_afglus.dat", comments="#")
    z, T, o2 = d[::-1, 0], d[::-1, 2], d[::-1, 5]
    w = o2 ** 2
    # layers: trapezoid in z of w and w*T, with the weight falling exponentially
    # inside each layer (integrating w linearly would overweight the layer tops)
    num = den = 0.0
    for k in range(z.size - 1):
        dz = z[k + 1] - z[k]
        h = dz / np.log(w[k] / w[k + 1])
        lw = h * (w[k] - w[k + 1])
        num += lw * 0.5 * (T[k] + T[k + 1])
        den += lw
    return num / den


def hitran_sets():
    sets = []
    cur = None
    for line in (SRC / "xsec" / "O2-O2_HITRAN_CIA_NIR_VIS.txt").read_text().splitlines():
        if line.startswith("SET"):
            f = [x.strip() for x in line[3:].split(",")]
            cur = dict(T=float(f[4]), label=f[7], n=int(f[3]), nu=[], s=[])
            sets.append(cur)
        elif line.strip() and not line.startswith("#"):
            a, b = line.split()
            cur["nu"].append(float(a))
            cur["s"].append(float(b))
    for s in sets:
        assert len(s["nu"]) == s["n"], s["label"]
        nu = np.array(s["nu"])
        s["lam"] = 1e7 / nu[::-1]
        s["s"] = np.array(s["s"])[::-1]
    return sets


def means_on(lam_x, y, edges):
    m, frac = Spectrum.from_points(lam_x, y, max_gap=MAX_GAP).bin_means(edges)
    m[frac < MIN_COVER] = np.nan
    return m


def interp_T(Ts, M, t_eff):
    """Per bin linear interpolation in T over the temperatures with data;
    held at the nearest temperature outside their range."""
    out = np.full(M.shape[0], np.nan)
    for i in range(M.shape[0]):
        ok = np.isfinite(M[i])
        if ok.any():
            out[i] = np.interp(t_eff, Ts[ok], M[i, ok])
    return out


def main():
    log = Log(TOOLS / "data_library" / "logs" / "o4.log", "Abs_O4.dat: O2-O2 collision-induced absorption")
    t_eff = effective_temperature()
    log(f"[O2]^2-weighted mean temperature, U.S. Standard Atmosphere 1976: {t_eff:.1f} K")
    lam = grid.wavelengths_nm()
    sel = lam <= 1593.0
    lam = lam[sel]
    edges = grid.bin_edges_nm()[:sel.sum() + 1]
    sigma = np.zeros(lam.size)
    source = np.array([""] * lam.size, dtype=object)

    def put(mask, values, name):
        take = mask & np.isfinite(values)
        sigma[take] = values[take]
        source[take] = name
        log(f"  {name}: {int(take.sum())} bins {lam[take].min() if take.any() else '-'}-"
            f"{lam[take].max() if take.any() else '-'} nm")

    fv = np.loadtxt(SRC / "xsec" / "O4_FinkenzellerVolkamer2022_223-293K_297-500nm.txt", comments="#")
    T_fv = np.array([223.0, 263.0, 293.0])
    M = np.column_stack([means_on(fv[:, 0], fv[:, j + 1], edges) for j in range(3)])
    fv_eff = interp_T(T_fv, M, t_eff)
    put(lam <= 500.0, fv_eff, "Finkenzeller-Volkamer 2022")

    tv_files = {203: "O4_ThalmanVolkamer2013_203K_335.749-600.802nm.txt",
                233: "O4_ThalmanVolkamer2013_233K_335.646-600.033nm.txt",
                253: "O4_ThalmanVolkamer2013_253K_335.147-595.957nm.txt",
                273: "O4_ThalmanVolkamer2013_273K_335.546-599.976nm.txt",
                293: "O4_ThalmanVolkamer2013_293K_335.749-600.802nm.txt"}
    T_tv = np.array(sorted(tv_files), float)
    cols = []
    for t in sorted(tv_files):
        d = np.loadtxt(SRC / "xsec" / tv_files[t], comments="#")
        cols.append(means_on(d[:, 0], d[:, 1], edges))
    tv_eff = interp_T(T_tv, np.column_stack(cols), t_eff)
    both = (lam >= 460) & (lam <= 495) & np.isfinite(fv_eff) & np.isfinite(tv_eff)
    log(f"  overlap 460-495 nm (477 nm band): Thalman-Volkamer / Finkenzeller-Volkamer integral ratio "
        f"{tv_eff[both].sum() / fv_eff[both].sum():.4f}")
    put((lam >= 501.0) & (lam <= 600.0), tv_eff, "Thalman-Volkamer 2013")

    sets = hitran_sets()
    groups = {}
    for s in sets:
        key = (round(s["lam"][0]), round(s["lam"][-1]))
        groups.setdefault(key, []).append(s)
    for key in sorted(groups):
        g = sorted(groups[key], key=lambda s: s["T"])
        Ts = np.array([s["T"] for s in g])
        Mh = np.column_stack([means_on(s["lam"], s["s"], edges) for s in g])
        vals = interp_T(Ts, Mh, t_eff)
        temps = "/".join(f"{t:.0f}" for t in Ts)
        put(lam >= 601.0, vals, f"HITRAN CIA {g[0]['label']} ({temps} K)")

    neg = sigma < 0
    sigma[neg] = 0.0
    log(f"negative bin means set to 0: {int(neg.sum())}; bins without data (0): {int((source == '').sum())}")
    out = sigma / UNIT
    for probe in (360.0, 477.0, 577.0, 630.0, 1065.0, 1270.0):
        i = int(np.where(lam == probe)[0][0])
        log(f"  sigma({probe:.0f} nm) = {out[i]:.4f} x 1e-46 cm5 per molecule^2 ({source[i]})")
    # Greenblatt et al. 1990 (synthetic band shapes from peak and width), for comparison only.
    gb = np.loadtxt(SRC / "lines" / "O4_Greenblatt1990_libRadtran.dat", comments="#")
    gm = means_on(gb[:, 0], gb[:, 1], edges)
    for a, b in ((460, 495), (560, 595), (615, 645), (1050, 1085)):
        k = (lam >= a) & (lam <= b) & np.isfinite(gm)
        log(f"  band {a}-{b} nm: integral here / Greenblatt 1990 (synthetic) = {out[k].sum() / gm[k].sum():.3f}")
    lines = [check_header(f"Abs_O4 O2-O2 collision-induced cross section in units of 1e-46 cm5 per molecule**2 at "
                          f"{t_eff:.1f} K - Finkenzeller and Volkamer 2022 - Thalman and Volkamer 2013 - HITRAN CIA "
                          f"(Karman et al. 2019) - bin means on vacuum wavelengths - 0 where no band")]
    lines += [f"{grid.format_wavelength_nm(l)} {fmt_e(v, 6)}" for l, v in zip(lam, out)]
    write_records(DATA / "Abs_O4.dat", lines)
    log(f"Abs_O4.dat: {len(lines) - 1} records {lam[0]}-{lam[-1]} nm")
    log.close()


if __name__ == "__main__":
    main()
