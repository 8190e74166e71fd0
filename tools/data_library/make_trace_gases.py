#!/usr/bin/python3
"""Ultraviolet and visible cross sections of the trace gases.

Abs_NO2.dat   sigma(220 K), c          280-926 nm
Abs_NO3.dat   sigma(230 K), c          400-703 nm
Abs_SO2U.dat  sigma(213 K), c          280-420 nm
Abs_CH2O.dat  sigma(293 K), c          280-400 nm
Abs_HNO3.dat  sigma, b (scaled units)  280-350 nm
Abs_HNO2.dat  sigma                    300.5-396.5 nm
Abs_BrO.dat   sigma                    296.5-384.5 nm
Abs_ClNO.dat  sigma(296 K), a, b       280-432 nm

The model evaluates (sigma + c (T - Tref)) L for the linear gases, with L
the Loschmidt number; HNO3 as 0.1 sigma exp(0.001 b (T - 298)) 1e-20 L, so
that file holds sigma in units of 1e-21 cm2 and b = 1000 B (B in 1/K);
ClONO2 as sigma (1 + a (T - 296) + b (T - 296)^2) L.

Method, common to all: sources on the air scale are moved to vacuum; each
temperature is averaged over the integration interval of every grid point
(0.5 nm below 400 nm, 1 nm above) before any temperature fit; a grid bin
counts as covered by a source when at least half of it is; every grid
wavelength of the window gets a record.
"""
import sys
from pathlib import Path

import numpy as np

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
from common import grid                                  # noqa: E402
from common.airvac import air_to_vacuum_nm               # noqa: E402
from common.binning import Spectrum                      # noqa: E402
from common.sources import SOURCES    # noqa: E402
from common.records import Log, check_header, fmt_e, write_records   # noqa: E402
from scipy import stats                                  # noqa: E402

XSEC = SOURCES / "xsec"
DATA = TOOLS.parent / "data"
MIN_COVER = 0.5
T_RANGE = (200.0, 320.0)      # sigma(T) must stay >= 0 here
WEAK_SO2 = 1e-21              # cm2: below this the Bogumil SO2 spectra are baseline-limited


def load(name):
    return np.loadtxt(XSEC / name, comments="#")


class Window:
    """Grid points lo <= lambda <= hi and their integration intervals."""

    def __init__(self, lo, hi):
        lam = grid.wavelengths_nm()
        edges = grid.bin_edges_nm()
        self.sel = (lam >= lo) & (lam <= hi)
        self.lam = lam[self.sel]
        idx = np.where(self.sel)[0]
        self.edges = edges[idx[0]:idx[-1] + 2]

    def means(self, x, y, air=False):
        """Bin means of point data (x ascending) and a coverage mask."""
        xv = air_to_vacuum_nm(x) if air else np.asarray(x, float)
        m, frac = Spectrum.from_points(xv, y).bin_means(self.edges)
        ok = frac >= MIN_COVER
        m[~ok] = np.nan
        return m, ok


def fine_loglinear(x, y, step=0.01):
    """Smooth continua tabulated every 2 nm: interpolate log(sigma) linearly
    on a fine grid (the continua fall exponentially with wavelength)."""
    xf = np.linspace(x[0], x[-1], int(round((x[-1] - x[0]) / step)) + 1)
    return xf, np.exp(np.interp(xf, x, np.log(y)))


def linear_fit_T(T, Y, t_ref):
    """Per bin least-squares line sigma(T) = s + c (T - t_ref) over the
    temperatures with data (NaN = no data).  Returns s, c, the number of
    temperatures and whether the slope is significant (two-sided t test at
    5 %; never with fewer than three temperatures)."""
    s = np.full(Y.shape[0], np.nan)
    c = np.full(Y.shape[0], np.nan)
    n = np.zeros(Y.shape[0], int)
    sig = np.zeros(Y.shape[0], bool)
    for i in range(Y.shape[0]):
        ok = np.isfinite(Y[i])
        n[i] = ok.sum()
        if n[i] >= 2:
            x, y = T[ok] - t_ref, Y[i, ok]
            c[i], s[i] = np.polyfit(x, y, 1)
            if n[i] >= 3:
                rss = np.sum((y - s[i] - c[i] * x) ** 2)
                se = np.sqrt(rss / (n[i] - 2) / np.sum((x - x.mean()) ** 2))
                sig[i] = abs(c[i]) > stats.t.ppf(0.975, n[i] - 2) * se
        elif n[i] == 1:
            s[i], c[i] = Y[i, ok][0], 0.0
    return s, c, n, sig


def keep_non_negative(s, c, t_ref, log, name):
    """Physics: no negative absorption.  Negative bin means are noise in
    weak regions and become 0; a slope that would drive sigma(T) below zero
    inside T_RANGE is reduced until sigma(T) is (just above) 0 at the end of the range."""
    neg = s < 0
    s = np.where(neg, 0.0, s)
    c = np.where(neg, 0.0, c)
    lo = s + c * (T_RANGE[0] - t_ref)
    hi = s + c * (T_RANGE[1] - t_ref)
    fix_lo = lo < 0
    fix_hi = hi < 0
    shrink = 1.0 - 1e-4        # so that sigma(T) stays >= 0 after rounding to 6 digits
    c = np.where(fix_lo, shrink * s / (t_ref - T_RANGE[0]), c)
    c = np.where(fix_hi, -shrink * s / (T_RANGE[1] - t_ref), c)
    log(f"  {name}: {int(neg.sum())} negative bin means set to 0; "
        f"{int((fix_lo | fix_hi).sum())} slopes limited to keep sigma >= 0 over {T_RANGE[0]:.0f}-{T_RANGE[1]:.0f} K")
    return s, c


def write_gas(name, header, lam, columns, log, digits=6):
    lines = [check_header(header)]
    for i, l in enumerate(lam):
        lines.append(" ".join([grid.format_wavelength_nm(l)] + [fmt_e(col[i], digits) for col in columns]))
    write_records(DATA / name, lines)
    log(f"  {name}: {len(lines) - 1} records {lam[0]}-{lam[-1]} nm")


def ratio_report(a, b, mask):
    r = a[mask] / b[mask]
    return f"mean {r.mean():.4f}, min {r.min():.4f}, max {r.max():.4f} over {int(mask.sum())} bins"


# ---------------------------------------------------------------- NO2
def make_no2(log):
    log("NO2: Vandaele et al. 1998 (220, 294 K; air -> vacuum) to 667 nm; beyond, Bogumil et al. 2003")
    log("     (203-293 K, vacuum) fitted linearly in T per bin where the slope is significant, else the")
    log("     temperature mean with c = 0; beyond 890 nm 293 K only (c = 0)")
    w = Window(280.0, 926.0)
    v = load("NO2_Vandaele1998_220K_294K_238-667nm.txt")
    v220, okv = w.means(v[:, 0], v[:, 1], air=True)
    v294, _ = w.means(v[:, 0], v[:, 2], air=True)
    s = v220.copy()
    c = (v294 - v220) / (294.0 - 220.0)
    bog = {203: "NO2_Bogumil2003_203K_241-760nm.txt", 223: "NO2_Bogumil2003_223K_233-769nm.txt",
           243: "NO2_Bogumil2003_243K_233-890nm.txt", 273: "NO2_Bogumil2003_273K_233-890nm.txt",
           293: "NO2_Bogumil2003_293K_229-930nm.txt"}
    T = np.array(sorted(bog), float)
    Y = np.column_stack([w.means(load(bog[t])[:, 0], load(bog[t])[:, 1])[0] for t in sorted(bog)])
    bs, bc, bn, bsig = linear_fit_T(T, Y, 220.0)
    junction = okv & (w.lam >= 600) & (w.lam <= 666)
    log(f"  Bogumil/Vandaele sigma(220 K), 600-666 nm: {ratio_report(bs, v220, junction)}")
    # Beyond 667 nm NO2 is weak (below 1e-20 cm2) and the spectra scatter by
    # noise and baseline; a temperature slope is kept only where it is
    # significant, elsewhere sigma is the mean of the available temperatures.
    tmean = np.array([row[np.isfinite(row)].mean() if np.isfinite(row).any() else np.nan for row in Y])
    use_b = ~okv
    keep = use_b & bsig
    flat = use_b & ~bsig
    s[keep], c[keep] = bs[keep], bc[keep]
    s[flat], c[flat] = tmean[flat], 0.0
    for k in (5, 4, 3, 1):
        sel = use_b & (bn == k)
        if sel.any():
            log(f"  {k} Bogumil temperatures at {w.lam[sel].min()}-{w.lam[sel].max()} nm ({int(sel.sum())} bins, "
                f"significant slope in {int((sel & bsig).sum())})")
    assert np.all(np.isfinite(s)) and np.all(np.isfinite(c))
    s, c = keep_non_negative(s, c, 220.0, log, "NO2")
    i = int(np.where(w.lam == 400.0)[0][0])
    log(f"  sigma(400 nm): 220 K {s[i]:.4e}, 294 K {s[i] + 74 * c[i]:.4e} cm2")
    write_gas("Abs_NO2.dat",
              "Abs_NO2 NO2 cross section sigma at 220 K (cm2 per molecule) and c (cm2 per molecule per K) "
              "of sigma(T) = sigma + c (T - 220) - Vandaele et al. 1998 to 667 nm then Bogumil et al. 2003 - "
              "bin means on vacuum wavelengths", w.lam, [s, c], log)
    return s, c, w


# ---------------------------------------------------------------- NO3
def make_no3(log):
    log("NO3: Sander 1986 (230, 298 K; air scale inferred -> vacuum), both temperatures scaled to the")
    log("     JPL 10-6 normalisation (2.25e-17 cm2 at 662 nm, 298 K), to 691 nm; beyond, Orphal et al. 2003")
    log("     (294 K, vacuum) scaled to the 298 K result over 600-691 nm, c = 0")
    w = Window(400.0, 703.0)
    d = load("NO3_Sander1986_230K_298K_400-691nm.txt")
    jpl = load("NO3_JPL2011_298K_403-691nm.txt")
    k_jpl = jpl[jpl[:, 0] == 662.0, 1][0] / d[d[:, 0] == 662.0, 2][0]
    log(f"  normalisation factor {k_jpl:.4f} (JPL 10-6 / Sander 298 K at 662 nm); the IUPAC 2004 table instead")
    log("  rescales only the 298 K spectrum (to 2.1e-17), which would exaggerate the temperature dependence")
    s230, ok = w.means(d[:, 0], k_jpl * d[:, 1], air=True)
    s298, _ = w.means(d[:, 0], k_jpl * d[:, 2], air=True)
    c = (s298 - s230) / (298.0 - 230.0)
    o = load("NO3_Orphal2003_294K_476-794nm.txt")
    so, oko = w.means(o[:, 0], o[:, 1])
    over = ok & oko & (w.lam >= 600)
    scale = np.sum(s298[over]) / np.sum(so[over])
    log(f"  Orphal scaled by {scale:.4f} (298 K result / Orphal 294 K, {int(over.sum())} bins 600-{w.lam[over].max()} nm)")
    beyond = ~ok
    s230[beyond] = scale * so[beyond]
    c[beyond] = 0.0
    last = int(np.where(ok)[0][-1])
    log(f"  junction: sigma(230 K) at {w.lam[last]} nm {s230[last]:.3e} (Sander), at "
        f"{w.lam[last + 1]} nm {s230[last + 1]:.3e} (Orphal, 294 K, no temperature dependence)")
    assert np.all(np.isfinite(s230))
    s230, c = keep_non_negative(s230, c, 230.0, log, "NO3")
    i = int(np.argmax(s230))
    log(f"  peak sigma(230 K) {s230[i]:.4e} at {w.lam[i]} nm; sigma(298 K) there {s230[i] + 68 * c[i]:.4e} (1 nm bin)")
    write_gas("Abs_NO3.dat",
              "Abs_NO3 NO3 cross section sigma at 230 K (cm2 per molecule) and c (cm2 per molecule per K) "
              "of sigma(T) = sigma + c (T - 230) - Sander 1986 scaled to JPL 10-6 to 691 nm then Orphal et al. "
              "2003 (294 K) - bin means on vacuum wavelengths", w.lam, [s230, c], log)


# ---------------------------------------------------------------- SO2
def make_so2(log):
    log("SO2: Bogumil et al. 2003 (203-293 K, vacuum) fitted linearly in T per bin to 395 nm; beyond,")
    log("     Vandaele, Hermans & Fally 2009 (298 K, air -> vacuum) with c = 0 where Bogumil is")
    log("     baseline-limited; no data beyond 416.8 nm (0)")
    w = Window(280.0, 420.0)
    files = {203: "SO2_Bogumil2003_203K_239-395nm.txt", 223: "SO2_Bogumil2003_223K_239-395nm.txt",
             243: "SO2_Bogumil2003_243K_239-395nm.txt", 273: "SO2_Bogumil2003_273K_239-395nm.txt",
             293: "SO2_Bogumil2003_293K_239-395nm.txt"}
    T = np.array(sorted(files), float)
    Y = np.column_stack([w.means(load(files[t])[:, 0], load(files[t])[:, 1])[0] for t in sorted(files)])
    s, c, n, _ = linear_fit_T(T, Y, 213.0)
    full = n == 5
    fit = s[:, None] + c[:, None] * (T[None, :] - 213.0)
    strong = full & (np.min(np.where(np.isfinite(Y), Y, 0.0), axis=1) > 1e-20)
    rel = np.abs(fit[strong] / Y[strong] - 1.0)
    log(f"  linear fit over 5 temperatures, bins with sigma > 1e-20: rms {100 * np.sqrt(np.mean(rel ** 2)):.2f} %, "
        f"max {100 * rel.max():.2f} %")
    v = load("SO2_VandaeleHermansFally2009_298K_227-417nm.txt")
    vm, okv = w.means(v[:, 0], v[:, 1], air=True)
    # Beyond about 335 nm the SO2 absorption sinks below the baseline
    # uncertainty of the Bogumil spectra (their 203 K spectrum stays near
    # 3e-22 cm2 out to 395 nm, where the Fourier-transform data of Vandaele
    # et al. fall below 1e-23): from the first bin above 320 nm where the
    # mean of the five Bogumil spectra is below 1e-21 cm2 the 298 K
    # Fourier-transform spectrum is used, without temperature dependence.
    mean5 = np.array([row[np.isfinite(row)].mean() if np.isfinite(row).any() else 0.0 for row in Y])
    j = int(np.where((w.lam > 320) & (mean5 < WEAK_SO2))[0][0])
    lam_j = w.lam[j]
    over = full & okv & (w.lam >= 300) & (w.lam < lam_j)
    log(f"  VHF 298 K / Bogumil fit at 298 K, 300-{lam_j - 0.5} nm: {ratio_report(vm, s + c * (298 - 213), over)}")
    tail = (w.lam >= lam_j) & okv
    s[tail], c[tail] = vm[tail], 0.0
    none = (w.lam >= lam_j) & ~okv
    s[none], c[none] = 0.0, 0.0
    log(f"  Bogumil fit 280-{lam_j - 0.5} nm; VHF 298 K at {w.lam[tail].min()}-{w.lam[tail].max()} nm "
        f"({int(tail.sum())} bins); no data (0) at {w.lam[none].min()}-{w.lam[none].max()} nm ({int(none.sum())} bins)")
    s, c = keep_non_negative(s, c, 213.0, log, "SO2")
    write_gas("Abs_SO2U.dat",
              "Abs_SO2U SO2 ultraviolet cross section sigma at 213 K (cm2 per molecule) and c (cm2 per molecule per K) "
              "of sigma(T) = sigma + c (T - 213) - Bogumil et al. 2003 to 395 nm then Vandaele Hermans and Fally 2009 - "
              "bin means on vacuum wavelengths", w.lam, [s, c], log)


# ---------------------------------------------------------------- CH2O
def make_ch2o(log):
    log("CH2O: Meller & Moortgat 2000, 298 K and the linear T gradient (223-323 K fit), air -> vacuum;")
    log("      sigma(293 K) = sigma(298 K) - 5 K x gradient; c = 0 beyond the gradient (356.6 nm air);")
    log("      no data beyond 376 nm (0)")
    w = Window(280.0, 400.0)
    d = load("CH2O_MellerMoortgat2000_298K_224.56-376nm.txt")
    s298, ok = w.means(d[:, 0], d[:, 1], air=True)
    g = load("CH2O_MellerMoortgat2000_223K_and_Tgradient_249-357nm.txt")
    gm, okg = w.means(g[:, 0], g[:, 2], air=True)
    s223, _ = w.means(g[:, 0], g[:, 1], air=True)
    both = okg & ok & (w.lam >= 300) & (w.lam <= 350)
    rec = s298[both] + gm[both] * (223 - 298)
    strong = s223[both] > 1e-21
    log(f"  check: sigma(298) + gradient (223 - 298) vs the 223 K bin means: max deviation "
        f"{100 * np.max(np.abs(rec[strong] / s223[both][strong] - 1)):.4f} % (300-350 nm, bins > 1e-21)")
    c = np.where(okg, gm, 0.0)
    s = np.where(ok, s298 + c * (293.0 - 298.0), 0.0)
    c = np.where(ok, c, 0.0)
    log(f"  gradient at {w.lam[okg].min()}-{w.lam[okg].max()} nm; 298 K only to {w.lam[ok].max()} nm; "
        f"0 at {w.lam[~ok].min()}-{w.lam[~ok].max()} nm")
    s, c = keep_non_negative(s, c, 293.0, log, "CH2O")
    write_gas("Abs_CH2O.dat",
              "Abs_CH2O formaldehyde cross section sigma at 293 K (cm2 per molecule) and c (cm2 per molecule per K) "
              "of sigma(T) = sigma + c (T - 293) - Meller and Moortgat 2000 - bin means on vacuum wavelengths",
              w.lam, [s, c], log)


# ---------------------------------------------------------------- HNO3
def make_hno3(log):
    log("HNO3: Burkholder et al. 1993, sigma(298 K) = A and B of sigma(T) = A exp(B (T - 298)), 2 nm table;")
    log("      log-linear interpolation, bin means of A, B weighted by A; written as A / 1e-21 and 1000 B")
    w = Window(280.0, 350.0)
    d = load("HNO3_Burkholder1993_A_B_186-350nm.txt")
    j = load("HNO3_JPL2006_298K_B_192-350nm.txt")
    same = np.allclose(np.interp(j[:, 0], d[:, 0], d[:, 1]), j[:, 1], rtol=1e-6)
    sameB = np.allclose(d[d[:, 0] >= 200, 2], j[j[:, 0] >= 200, 2], rtol=1e-6)
    log(f"  JPL-2006 table equals Burkholder 1993 (sigma: {same}, B from 200 nm: {sameB})")
    xf, af = fine_loglinear(d[:, 0], d[:, 1])
    bf = np.interp(xf, d[:, 0], d[:, 2])
    a, ok = w.means(xf, af)
    ab, _ = w.means(xf, af * bf)
    assert ok.all()
    b = ab / a
    i = int(np.where(w.lam == 300.0)[0][0])
    log(f"  300 nm: sigma(298 K) {a[i]:.4e} cm2, B {b[i]:.5f} per K -> file {a[i] / 1e-21:.4f} {1000 * b[i]:.4f}")
    write_gas("Abs_HNO3.dat",
              "Abs_HNO3 nitric acid cross section sigma(298 K) in units of 1e-21 cm2 per molecule and b = 1000 B "
              "(B per K) of sigma(T) = sigma(298) exp(B (T - 298)) - Burkholder et al. 1993 - bin means on the "
              "model grid", w.lam, [a / 1e-21, 1000.0 * b], log)


# ---------------------------------------------------------------- HNO2
def make_hno2(log):
    log("HNO2: Stutz et al. 2000, 298 K, 0.08 nm resolution (grating spectrograph, air scale assumed -> vacuum)")
    w = Window(300.5, 396.5)
    d = load("HONO_Stutz2000_298K_291-404nm.txt")
    s, ok = w.means(d[:, 0], d[:, 1], air=True)
    assert ok.all()
    neg = s < 0
    s[neg] = 0.0
    log(f"  {int(neg.sum())} negative bin means set to 0; peak {s.max():.4e} at {w.lam[np.argmax(s)]} nm")
    jp = load("HONO_JPL2011_298K_184-396nm.txt")
    sel = (jp[:, 0] >= 340) & (jp[:, 0] <= 396)
    ours = np.interp(jp[sel, 0], w.lam, s)
    log(f"  JPL 10-6 recommendation at its 340-396 nm points / these bin means: "
        f"mean ratio {np.sum(jp[sel, 1]) / np.sum(ours):.4f}")
    write_gas("Abs_HNO2.dat",
              "Abs_HNO2 nitrous acid cross section sigma at 298 K (cm2 per molecule) - Stutz et al. 2000 - "
              "bin means on vacuum wavelengths", w.lam, [s], log)


# ---------------------------------------------------------------- BrO
def make_bro(log):
    log("BrO: Wilmouth et al. 1999, 228 K (stratospheric temperature; the file has no temperature")
    log("     dependence); beyond its end (383.05 nm) the 298 K spectrum of the same paper stands in.")
    log("     Scale: the spectra are uniform in 1/lambda, the FTS's vacuum wavenumber grid: vacuum.")
    w = Window(296.5, 384.5)
    d = load("BrO_Wilmouth1999_228K_286-383nm.txt")
    s, ok = w.means(d[:, 0], d[:, 1])
    h = load("BrO_Wilmouth1999_298K_285-385nm.txt")
    s298, ok298 = w.means(h[:, 0], h[:, 1])
    stand_in = ~ok & ok298
    assert np.all(ok | ok298)
    s[stand_in] = s298[stand_in]
    log(f"  228 K at {w.lam[ok].min()}-{w.lam[ok].max()} nm; 298 K stand-in at "
        f"{', '.join(str(x) for x in w.lam[stand_in])} nm")
    neg = s < 0
    s[neg] = 0.0
    log(f"  {int(neg.sum())} negative bin means set to 0; peak {s.max():.4e} at {w.lam[np.argmax(s)]} nm")
    jp = load("BrO_JPL2006_298K_0.5nm_286.5-385nm.txt")
    sel = (jp[:, 0] >= 300) & (jp[:, 0] <= 380)
    log(f"  JPL-2006 0.5 nm averages (298 K) / these 298 K bin means, 300-380 nm: "
        f"{np.sum(jp[sel, 1]) / np.sum(np.interp(jp[sel, 0], w.lam, s298)):.4f} (integral ratio)")
    write_gas("Abs_BrO.dat",
              "Abs_BrO bromine monoxide cross section sigma at 228 K (cm2 per molecule) - Wilmouth et al. 1999 "
              "(298 K above 383 nm) - bin means on vacuum wavelengths", w.lam, [s], log)


# ---------------------------------------------------------------- ClONO2
def make_clno3(log):
    log("ClONO2: JPL 1997 (= JPL 2011) sigma(296 K), A1, A2 from Burkholder et al. 1994, 2 nm table;")
    log("        log-linear sigma, linear A1 A2; bin means of sigma and sigma-weighted A1, A2")
    w = Window(280.0, 432.0)
    d = load("ClONO2_JPL1997_296K_A1_A2_196-432nm.txt")
    xf, sf = fine_loglinear(d[:, 0], d[:, 1])
    a1 = np.interp(xf, d[:, 0], d[:, 2])
    a2 = np.interp(xf, d[:, 0], d[:, 3])
    s, ok = w.means(xf, sf)
    assert ok.all()
    m1, _ = w.means(xf, sf * a1)
    m2, _ = w.means(xf, sf * a2)
    A1, A2 = m1 / s, m2 / s
    b = load("ClONO2_Burkholder1994_220-296K_196-432nm.txt")
    sel = b[:, 0] >= 280
    jp = d[np.isin(d[:, 0], b[sel, 0])]
    calc = jp[:, 1] * (1 + jp[:, 2] * (220 - 296) + jp[:, 3] * (220 - 296) ** 2)
    log(f"  check at the 2 nm points 280-432 nm: JPL formula at 220 K / Burkholder 220 K table: "
        f"max deviation {100 * np.max(np.abs(calc / b[sel, 1] - 1)):.2f} %")
    Tl = np.array([T_RANGE[0], T_RANGE[1], 296.0 - A1.mean() / (2 * A2.mean()) if A2.mean() < 0 else 296.0])
    fac = [1 + A1 * (t - 296) + A2 * (t - 296) ** 2 for t in (T_RANGE[0], 230.0, T_RANGE[1])]
    log(f"  sigma(T)/sigma(296) range over the window: 200 K {fac[0].min():.3f}-{fac[0].max():.3f}, "
        f"230 K {fac[1].min():.3f}-{fac[1].max():.3f}, 320 K {fac[2].min():.3f}-{fac[2].max():.3f}")
    assert min(f.min() for f in fac) > 0 and Tl is not None
    write_gas("Abs_ClNO.dat",
              "Abs_ClNO chlorine nitrate ClONO2 cross section sigma at 296 K (cm2 per molecule) and a (per K) "
              "b (per K2) of sigma(T) = sigma (1 + a (T - 296) + b (T - 296)**2) - JPL 1997 after Burkholder et al. "
              "1994 - bin means on the model grid", w.lam, [s, A1, A2], log)


def main():
    log = Log(TOOLS / "data_library" / "logs" / "trace_gases.log", "Trace-gas cross sections")
    for make in (make_no2, make_no3, make_so2, make_ch2o, make_hno3, make_hno2, make_bro, make_clno3):
        make(log)
        log("")
    log.close()


if __name__ == "__main__":
    main()
