#!/usr/bin/python3
"""Abs_O3UV.dat: ozone cross-section coefficients, 280-1091 nm.

Source: Serdyuchenko et al. (2014) / Gorshelev et al. (2014), 11 temperatures
193-293 K, 0.01 nm sampling on the vacuum scale.

Per grid wavelength the bin means of the 11 spectra are fitted with
    sigma(T) = a (1 + b r) / (1 + c r),   r = 1 - T / T0,
T0 = 228 K below 345 nm and 223 K from 345 nm on, so a is the cross section
at T0.  The form must stay positive and free of poles over 180-320 K; b and c
are bounded accordingly.

Where the cross section is tiny, the eleven spectra scatter by per-spectrum
baseline offsets and noise rather than by temperature.  The model is then
reduced step by step, each step kept only if an F test at the 1 % level
says the extra parameter explains real variance:
    rational (a, b, c)  ->  linear in r (c = 0)  ->  constant (b = c = 0).
Where even the temperature mean is not significantly above zero (two
standard errors) the data resolve no absorption and a = b = c = 0 is written
(this happens only at the far end of the Wulf band, where a cross section
below the detection limit gives optical depths below 1e-5).
"""
import sys
from pathlib import Path

import numpy as np
from scipy import optimize, stats

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
from common import grid                      # noqa: E402
from common.binning import Spectrum          # noqa: E402
from common.sources import SOURCES    # noqa: E402
from common.records import Log, check_header, fmt_e, write_records   # noqa: E402

SOURCE = SOURCES / "xsec" / "O3_Serdyuchenko2014_193-293K_213-1100nm.txt"
DATA = TOOLS.parent / "data"
TEMPS = np.arange(193.0, 294.0, 10.0)
WINDOW_MAX = 1091.0
T_VALID = (180.0, 320.0)      # temperatures over which the form must behave
MIN_FACTOR = 0.1              # 1 + b r and 1 + c r stay above this
F_LEVEL = 0.99
BANDS = [(280, 300), (300, 320), (320, 345), (345, 360), (360, 400), (400, 450), (450, 500),
         (500, 700), (700, 900), (900, 1000), (1000, 1091)]


def t0_of(lam):
    return 228.0 if lam < 345.0 else 223.0


def coefficient_bounds(t0):
    r_lo, r_hi = 1.0 - T_VALID[1] / t0, 1.0 - T_VALID[0] / t0     # r_lo < 0 < r_hi
    span = 1.0 - MIN_FACTOR
    return -span / r_hi, span / -r_lo


def model(p, r):
    a, b, c = p
    return a * (1.0 + b * r) / (1.0 + c * r)


def fit_rational(y, r, w, bounds):
    """Weighted least squares; start from the linearised problem
    y = a + (a b) r - c r y."""
    A = np.column_stack([np.ones_like(r), r, -r * y]) * w[:, None]
    a0, ab0, c0 = np.linalg.lstsq(A, y * w, rcond=None)[0]
    lo, hi = bounds
    b0 = ab0 / a0 if a0 > 0 else 0.0
    a0 = a0 if a0 > 0 else max(y.mean(), 1e-30)
    x0 = [1.0, np.clip(b0, lo + 1e-6, hi - 1e-6), np.clip(c0, lo + 1e-6, hi - 1e-6)]
    res = optimize.least_squares(lambda p: (model([p[0] * a0, p[1], p[2]], r) - y) * w, x0,
                                 bounds=([-np.inf, lo, lo], [np.inf, hi, hi]), method="trf",
                                 xtol=1e-14, ftol=1e-14, gtol=1e-14)
    return np.array([res.x[0] * a0, res.x[1], res.x[2]])


def f_test(rss_simple, p_simple, rss_complex, p_complex, n):
    """True when the extra parameters explain significantly more variance."""
    if rss_complex <= 0:
        return rss_simple > 0
    f = ((rss_simple - rss_complex) / (p_complex - p_simple)) / (rss_complex / (n - p_complex))
    return f > stats.f.ppf(F_LEVEL, p_complex - p_simple, n - p_complex)


def fit_point(y, r, bounds):
    """Choose and fit the model for one wavelength; returns (a, b, c), kind.

    Weights: an unweighted fit gives the absolute scatter s of the eleven
    values about a smooth temperature curve and that curve y_hat; the
    weights 1 / max(y_hat, 2 s) make the fit relative where sigma stands well
    above the scatter (cold and warm spectra count alike even where sigma
    changes tenfold over 193-293 K) and absolute where it sinks into it.

    Each model is admissible only with a > 0 and b, c inside the bounds; the
    simplest admissible model is kept unless a more complex admissible one
    is significantly better (F test).  If the temperature mean of the data
    does not exceed twice its standard error, no absorption is resolved."""
    n = y.size
    lo, hi = bounds
    p_u = fit_rational(y, r, np.ones(n), bounds)
    y_hat = model(p_u, r)
    s_abs = np.sqrt(np.sum((y_hat - y) ** 2) / (n - 3))
    if y.mean() <= 2.0 * s_abs / np.sqrt(n):
        return np.zeros(3), "zero"
    w = 1.0 / np.maximum(y_hat, 2.0 * s_abs)

    fits = {}
    a_c = np.sum(w * w * y) / np.sum(w * w)
    if a_c > 0:
        fits["constant"] = (np.array([a_c, 0.0, 0.0]), np.sum(((y - a_c) * w) ** 2), 1)
    A = np.column_stack([np.ones_like(r), r]) * w[:, None]
    a_l, ab_l = np.linalg.lstsq(A, y * w, rcond=None)[0]
    if a_l > 0 and lo < ab_l / a_l < hi:
        p = np.array([a_l, ab_l / a_l, 0.0])
        fits["linear"] = (p, np.sum(((model(p, r) - y) * w) ** 2), 2)
    p = fit_rational(y, r, w, bounds)
    if p[0] > 0:
        fits["rational"] = (p, np.sum(((model(p, r) - y) * w) ** 2), 3)
    if not fits:
        return np.zeros(3), "zero"
    kinds = [k for k in ("constant", "linear", "rational") if k in fits]
    chosen = kinds[0]
    for kind in kinds[1:]:
        _, rss_s, p_s = fits[chosen]
        _, rss_c, p_c = fits[kind]
        if f_test(rss_s, p_s, rss_c, p_c, n):
            chosen = kind
    return fits[chosen][0], chosen


def main():
    log = Log(TOOLS / "data_library" / "logs" / "ozone_uv.log", "Abs_O3UV.dat: ozone 280-1091 nm")
    d = np.loadtxt(SOURCE, comments="#")
    log(f"source {SOURCE.name}: {d.shape[0]} rows x {d.shape[1] - 1} temperatures, "
        f"{d[0, 0]}-{d[-1, 0]} nm (vacuum)")
    lam_all = grid.wavelengths_nm()
    edges = grid.bin_edges_nm()
    sel = lam_all <= WINDOW_MAX
    lam = lam_all[sel]
    Y = np.empty((lam.size, TEMPS.size))
    for j in range(TEMPS.size):
        means, frac = Spectrum.from_points(d[:, 0], d[:, j + 1]).bin_means(edges)
        assert np.allclose(frac[sel], 1.0)
        Y[:, j] = means[sel]
    log(f"bin means: {lam.size} grid points {lam[0]}-{lam[-1]} nm; negative bin means: "
        f"{int(np.sum(Y < 0))} of {Y.size}")

    P = np.zeros((lam.size, 3))
    kinds = []
    bounds = {t0: coefficient_bounds(t0) for t0 in (228.0, 223.0)}
    for i, l in enumerate(lam):
        t0 = t0_of(l)
        r = 1.0 - TEMPS / t0
        p, kind = fit_point(Y[i], r, bounds[t0])
        P[i] = p
        kinds.append(kind)
    kinds = np.array(kinds)
    for t0, (lo, hi) in bounds.items():
        log(f"T0 {t0:.0f} K: b and c bounded to [{lo:.3f}, {hi:.3f}] "
            f"(1 + b r and 1 + c r >= {MIN_FACTOR} for {T_VALID[0]:.0f}-{T_VALID[1]:.0f} K)")
    counts = {k: int(np.sum(kinds == k)) for k in ("rational", "linear", "constant", "zero")}
    log("models chosen: " + ", ".join(f"{k} {v}" for k, v in counts.items()))
    zero = lam[kinds == "zero"]
    if zero.size:
        log(f"  zero (no absorption resolved) at {zero.size} points: {zero.min()}-{zero.max()} nm")

    # Fit residuals against the bin means of the 11 temperatures.
    fitted = np.array([model(P[i], 1.0 - TEMPS / t0_of(l)) for i, l in enumerate(lam)])
    resid = fitted - Y
    noise = np.sqrt(np.sum((Y - Y.mean(1, keepdims=True)) ** 2, axis=1) / (TEMPS.size - 1))
    log("")
    log("fit residuals per band (fit - bin mean, all 11 temperatures); relative figures only where the")
    log("bin mean exceeds 1e-22 cm2 (below that the absolute rms is the meaningful figure)")
    log("   band nm     points  rational/linear/const/zero   rel rms %   rel max %   abs rms cm2   sigma(T0) range cm2")
    band_rows = []
    for a, b in BANDS:
        k = (lam >= a) & ((lam < b) if b != 1091 else (lam <= b))
        rr = resid[k] / Y[k]
        strong = Y[k] > 1e-22
        rel_rms = 100 * np.sqrt(np.mean(rr[strong] ** 2)) if strong.any() else np.nan
        rel_max = 100 * np.max(np.abs(rr[strong])) if strong.any() else np.nan
        abs_rms = np.sqrt(np.mean(resid[k] ** 2))
        kk = kinds[k]
        mix = "/".join(str(int(np.sum(kk == t))) for t in ("rational", "linear", "constant", "zero"))
        rel_rms_t = f"{rel_rms:9.3f}" if np.isfinite(rel_rms) else "        -"
        rel_max_t = f"{rel_max:9.3f}" if np.isfinite(rel_max) else "        -"
        log(f"  {a:4d}-{b:<4d}   {int(k.sum()):6d}   {mix:>22s}      {rel_rms_t}   {rel_max_t}   "
            f"{abs_rms:11.3e}   {P[k, 0].min():.2e} .. {P[k, 0].max():.2e}")
        band_rows.append((a, b, int(k.sum()), mix, rel_rms, rel_max, abs_rms))

    lines = [check_header("Abs_O3UV ozone cross section coefficients a b c of sigma(T) = a(1+b r)/(1+c r) "
                          "r = 1 - T/T0 T0 = 228 K below 345 nm and 223 K from 345 nm - a in cm2 per molecule - "
                          "fitted to Serdyuchenko et al. 2014 (193-293 K) 0.5 and 1 nm bin means - vacuum wavelengths")]
    for l, (a, b, c) in zip(lam, P):
        lines.append(f"{grid.format_wavelength_nm(l)} {fmt_e(a, 6)} {fmt_e(b, 6)} {fmt_e(c, 6)}")
    write_records(DATA / "Abs_O3UV.dat", lines)
    log("")
    log(f"Abs_O3UV.dat: {len(lines) - 1} records {lam[0]}-{lam[-1]} nm")
    for probe, T in ((300.0, 293.0), (310.0, 293.0), (325.0, 228.0), (603.0, 293.0)):
        i = int(np.where(lam == probe)[0][0])
        s = model(P[i], 1.0 - T / t0_of(probe))
        j = int(np.where(TEMPS == T)[0][0]) if T in TEMPS else None
        src = f", bin mean at {T:.0f} K {Y[i, j]:.4e}" if j is not None else ""
        log(f"  sigma({probe} nm, {T:.0f} K) from the coefficients: {s:.4e} cm2{src}")
    log.close()
    return band_rows


if __name__ == "__main__":
    main()
