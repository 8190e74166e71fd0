"""The LOWTRAN 7 molecular band model (Pierluissi double-exponential form).

Transmittance of a path, at the 5 cm-1 points of the coefficient table
(20 cm-1 resolution):  T = exp(-(C' W*)^a),  W* = sum over the layers of
W (p / 1013.25 mb)^n (273.15 K / T)^m,  with the band set's a, n, m.
W is g cm-2 for H2O and atm-cm for the other gases.  Outside the tabulated
regions of a gas the band model has no absorption.

Degraded to the grid: the bin mean (in wavelength) of the piecewise-linear
T(nu) through the 5 cm-1 points.
"""
import numpy as np

from paths import LINES, LOSCHMIDT

AVOGADRO = 6.02214076e23
MOLAR = {"H2O": 18.01528}


def _read():
    coef = {}
    for l in (LINES / "LOWTRAN7_band_model_logC.txt").read_text().splitlines():
        if l.startswith("#") or not l.strip():
            continue
        g, nu, lc = l.split()
        coef.setdefault(g, []).append((float(nu), float(lc)))
    coef = {g: np.array(v) for g, v in coef.items()}
    bands = []
    for l in (LINES / "LOWTRAN7_band_model_parameters.txt").read_text().splitlines():
        if l.startswith("#") or not l.strip():
            continue
        f = l.split()
        regions = []
        for tok in f[8:]:
            if tok.startswith("("):
                break
            a, b = tok.split("-")
            regions.append((float(a), float(b)))
        bands.append({"id": int(f[0]), "gas": f[1], "a": float(f[2]), "n": float(f[3]), "m": float(f[4]),
                      "regions": regions})
    return coef, bands


COEF, BANDS = _read()
GAS_NAMES = {"SO2": "SO2", "CO2": "CO2", "H2O": "H2O", "O3": "O3", "N2O": "N2O", "CO": "CO",
             "CH4": "CH4", "O2": "O2", "NO": "NO", "NH3": "NH3"}


def amount_units(gas, molecules):
    """Layer amounts in the band model's units."""
    if gas == "H2O":
        return molecules * MOLAR["H2O"] / AVOGADRO
    return molecules / LOSCHMIDT


def points(gas):
    """(nu, log10 C', a, n, m) of every tabulated 5 cm-1 point of the gas."""
    c = COEF.get(GAS_NAMES[gas])
    if c is None:
        return None
    nu = c[:, 0]
    a = np.full(nu.size, np.nan)
    n = np.full(nu.size, np.nan)
    m = np.full(nu.size, np.nan)
    for b in BANDS:
        if b["gas"] != GAS_NAMES[gas]:
            continue
        for lo, hi in b["regions"]:
            s = (nu >= lo) & (nu <= hi)
            a[s], n[s], m[s] = b["a"], b["n"], b["m"]
    if np.any(np.isnan(a)):
        raise ValueError(f"{gas}: band-model point without a band set")
    return nu, c[:, 1], a, n, m


def scaled_amount(gas, layers, site=1.0, scale=1.0):
    """W* per tabulated point for the vertical column above the site (callers multiply by the mass)."""
    nu, lc, a, n, m = points(gas)
    col = amount_units(gas, layers.col[gas]) * scale
    lev = layers.site_level[site]
    p = layers.pbar[gas][lev:]
    t = layers.tbar[gas][lev:]
    w = col[lev:]
    ws = np.zeros(nu.size)
    for nn, mm in set(zip(n, m)):
        s = (n == nn) & (m == mm)
        ws[s] = np.sum(w * p ** nn * (273.15 / t) ** mm)
    return ws


def transmittance_points(gas, layers, mass, site=1.0, scale=1.0):
    """(nu, T) at the tabulated points for the slant path of relative mass `mass`."""
    nu, lc, a, n, m = points(gas)
    ws = scaled_amount(gas, layers, site, scale) * mass
    tau = (10.0 ** lc * ws) ** a
    return nu, np.exp(-tau)


def region_edges(gas):
    out = []
    for b in BANDS:
        if b["gas"] == GAS_NAMES.get(gas):
            out.extend(b["regions"])
    return sorted(out)


def bin_means(nu_pts, t_pts, gas, edges_nm, samples=64):
    """Bin means over the wavelength bins of T(nu), linear between the 5 cm-1
    points of each region and 1 outside the regions."""
    regions = region_edges(gas)
    lo, hi = edges_nm[:-1], edges_nm[1:]
    x = (np.arange(samples) + 0.5) / samples
    lam = lo[:, None] + (hi - lo)[:, None] * x[None, :]
    nu = 1e7 / lam
    t = np.ones_like(nu)
    for a, b in regions:
        s = (nu_pts >= a) & (nu_pts <= b)
        if not s.any():
            continue
        inside = (nu >= a - 2.5) & (nu <= b + 2.5)
        t[inside] = np.interp(nu[inside], nu_pts[s], t_pts[s])
    return t.mean(axis=1)
