"""Absorption coefficients of the uniformly mixed and trace gases.

For each gas: the band-mean transmittance T(m) of every grid bin of the
gas's window for the vertical U.S. Standard column seen at relative air mass
m (line-by-line, or the LOWTRAN 7 band model where the line lists do not
reach; see sources_plan.py), then the Beer-law coefficient per atm-cm

    k = -ln T(M_REF) / (u M_REF)

that reproduces it at the reference air mass with the model's own column u
of the gas at p = 1, theta = 288.15/273.15.  The log gives the Beer-law
departure exp(-k u m) - T(m) at m = 1 and 5 and the band-integrated
difference between the line-by-line and band-model results where both exist.

    python3 make_gases.py [GAS ...]      (default: all; needs run_lbl.py's cache)
"""
import json
import sys

import numpy as np

import atmosphere
import bandmeans
import continua
import grid
import lowtran
import run_lbl
import sources_plan
from paths import CACHE, DATA, LOGS
from records import Log, fmt_e, write_records

M_REF = 1.5
MASSES = (1.0, M_REF, 5.0)
THETA = 288.15 / 273.15
CO2_PPMV = run_lbl.CO2_PPMV
T_FLOOR = 1e-30

# the model's column (atm-cm) of each gas at p = 1 and theta = THETA
COLUMN = {
    "O2": 167640.0 * THETA ** 0.019778,
    "CH4": 1.262287 * THETA ** 0.32546,
    "CO": 0.088845 / THETA ** 0.29089,
    "N2O": 0.23851,
    "CO2": 0.80212 * CO2_PPMV * THETA ** 0.019788,
    "N2": 3.8212 / THETA ** 0.50342,
    "NO": 0.00031464 * THETA ** 0.37879,
    "SO2": 0.0001097 / THETA ** 0.45323,
    "NH3": 0.00012892 * THETA ** 0.1616,
    "O3": 0.34379,          # U.S. Standard ozone column of the model's table
}
FILES = {"O2": "Abs_O2.dat", "N2": "Abs_N2.dat", "N2O": "Abs_N2O.dat", "NO": "Abs_NO.dat",
         "CO": "Abs_CO.dat", "CO2": "Abs_CO2.dat", "CH4": "Abs_CH4.dat", "NH3": "Abs_NH3.dat",
         "SO2": "Abs_SO2I.dat", "O3": "Abs_O3IR.dat"}
DIGITS = {"O3": 9}          # the infrared ozone coefficient is read in double precision
N2_JOIN = 2640.0            # cm-1: HITRAN N2-N2 above its noise floor below, MT_CKD shape above


def fine_grid(gas):
    i0, i1, _ = run_lbl.chunk_bounds(gas)
    return run_lbl.nu_of(np.arange(i0, i1))


def n2_tau(layers, nu):
    """N2 collision-induced optical depth (N2-N2 + N2-O2) on the fine grid."""
    hn, ht = continua.n2_cia_hitran(layers)
    mn, mt = continua.n2_cia_mtckd(layers)
    th = np.interp(nu, hn, ht, left=0.0, right=0.0)
    tm = np.interp(nu, mn, mt, left=0.0, right=0.0)
    s = (nu > N2_JOIN - 40.0) & (nu <= N2_JOIN)
    r = th[s].sum() / tm[s].sum()
    return np.where(nu <= N2_JOIN, th, r * tm), th, tm, r


def extra_tau(gas, layers, nu):
    """Collision-induced absorption attributed to the gas's file, on the fine grid."""
    if gas == "O2":
        cn, ct, _ = continua.o2_n2_cia(layers)
        return sum(np.interp(nu, a, b, left=0.0, right=0.0) for a, b in zip(cn, ct))
    return np.zeros_like(nu)


def equivalent_width(bins, t, sel):
    """Integral of (1 - T) over the selected bins, cm-1."""
    nu_hi = 1e7 / bins.edges[:-1]
    nu_lo = 1e7 / bins.edges[1:]
    return float(np.sum((1.0 - t[sel]) * (nu_hi - nu_lo)[sel]))


def gas_transmittance(gas, layers, log):
    """Bins, final T per mass, and the diagnostics of the sources."""
    lo, hi = run_lbl.WINDOW_NM[gas]
    info = {}
    if gas == "NO":
        lam = grid.wavelengths_nm()
        sel = (lam >= lo) & (lam <= hi)
        return lam[sel], np.ones((len(MASSES), sel.sum())), info
    if gas == "N2":
        nu = fine_grid(gas)
        tau, th, tm, r = n2_tau(layers, nu)
        b = bandmeans.Bins(nu, lo, hi)
        t = b.transmittance(tau, MASSES)
        th_b = b.transmittance(th, [M_REF])[0]
        tm_b = b.transmittance(tm, [M_REF])[0]
        sel = (1e7 / b.lam) <= N2_JOIN
        wh, wm = equivalent_width(b, th_b, sel), equivalent_width(b, tm_b, sel)
        info["cia_compare"] = {"hitran_cm1": wh, "mtckd_cm1": wm, "diff_pct": 100 * (wh - wm) / wm,
                               "join_cm1": N2_JOIN, "mtckd_scale_above_join": r}
        log(f"  N2: HITRAN N2-N2 + N2-O2 up to {N2_JOIN:.0f} cm-1, MT_CKD shape x {r:.3f} above; "
            f"equivalent width at m={M_REF} ({b.lam[sel][0]:.0f}-{b.lam[sel][-1]:.0f} nm): HITRAN {wh:.4f} cm-1, "
            f"MT_CKD {wm:.4f} cm-1 ({info['cia_compare']['diff_pct']:+.1f} %)")
        return b.lam, t, info
    nu, tau = run_lbl.load_tau(gas)
    b = bandmeans.Bins(nu, lo, hi)
    ex = extra_tau(gas, layers, nu)
    t_lbl = b.transmittance(tau + ex, MASSES)
    w, covered, lt_avail = sources_plan.band_model_weight(gas, b.edges)
    t = t_lbl.copy()
    if lowtran.COEF.get(gas) is not None and lt_avail.any():
        t_ex = b.transmittance(ex, MASSES) if ex.any() else np.ones_like(t_lbl)
        t_lt = np.empty_like(t_lbl)
        for k, m in enumerate(MASSES):
            nup, tp = lowtran.transmittance_points(gas, layers, m, scale=run_lbl.gas_scale(gas))
            t_lt[k] = lowtran.bin_means(nup, tp, gas, b.edges) * t_ex[k]
        t = (1.0 - w) * t_lbl + w * t_lt
        # band-integrated comparison where both exist, per band-model region
        kref = MASSES.index(M_REF)
        comp = []
        nu_hi = 1e7 / b.edges[:-1]
        nu_lo = 1e7 / b.edges[1:]
        for ra, rb in lowtran.region_edges(gas):
            sel = covered & lt_avail & (nu_hi >= ra) & (nu_lo <= rb)
            if not sel.any():
                continue
            wl = equivalent_width(b, t_lbl[kref], sel)
            wb = equivalent_width(b, t_lt[kref], sel)
            if max(wl, wb) < 1e-4:
                continue
            comp.append({"region_cm1": [ra, rb], "nm": [float(b.lam[sel][0]), float(b.lam[sel][-1])],
                         "lbl_cm1": wl, "band_model_cm1": wb, "diff_pct": 100 * (wb - wl) / wl if wl > 0 else None})
            log(f"  {gas} {ra:.0f}-{rb:.0f} cm-1 ({b.lam[sel][0]:.0f}-{b.lam[sel][-1]:.0f} nm): equivalent width at "
                f"m={M_REF}: line-by-line {wl:.4f} cm-1, band model {wb:.4f} cm-1 "
                f"({'n/a' if wl <= 0 else f'{100 * (wb - wl) / wl:+.1f} %'})")
        info["lbl_vs_band_model"] = comp
        # what the band model contributes where the lines are missing
        sel = w > 0
        if sel.any():
            info["band_model_bins"] = [list(s) for s in sources_plan.segments(b.lam, w) if s[2] != "line-by-line"]
    info["segments"] = [list(s) for s in sources_plan.segments(b.lam, w)]
    if ex.any():
        t_noex = b.transmittance(tau, [M_REF])[0]
        sel = np.ones(b.lam.size, dtype=bool)
        info["cia_equivalent_width_cm1"] = equivalent_width(b, t_lbl[MASSES.index(M_REF)], sel) - \
            equivalent_width(b, t_noex, sel)
    return b.lam, t, info


def beer_coefficient(t_ref, u):
    return -np.log(np.maximum(t_ref, T_FLOOR)) / (u * M_REF)


def write_gas_file(gas, lam, k):
    path = DATA / FILES[gas]
    digits = DIGITS.get(gas, 7)
    header = (f"{FILES[gas]} {gas} absorption coefficient per atm-cm; wavelength nm (vacuum); "
              f"U.S. Standard column at air mass {M_REF}; tools/nir_gases/make_gases.py")
    lines = [header] + [f"{grid.format_wavelength_nm(l)} {fmt_e(v, digits)}" for l, v in zip(lam, k)]
    write_records(path, lines)
    return path


def main(gases):
    LOGS.mkdir(exist_ok=True)
    log = Log(LOGS / "make_gases.log", "make_gases.py: mixed and trace gas coefficients")
    log(f"reference air mass {M_REF}; columns at p = 1, theta = 288.15/273.15; CO2 {CO2_PPMV:g} ppmv")
    layers = atmosphere.Layers()
    summary = {}
    for gas in gases:
        lam, t, info = gas_transmittance(gas, layers, log)
        u = COLUMN[gas]
        kref = MASSES.index(M_REF)
        k = beer_coefficient(t[kref], u)
        k = np.where(k < 1e-30, 0.0, k)
        path = write_gas_file(gas, lam, k)
        np.savez(CACHE / f"mixed_T_{gas}.npz", lam=lam, T=t, masses=np.array(MASSES), k=k, u=u)
        dep = {}
        for m in (1.0, 5.0):
            tb = np.exp(-k * u * m)
            d = tb - t[MASSES.index(m)]
            i = int(np.argmax(np.abs(d)))
            dep[str(m)] = {"max_abs": float(abs(d[i])), "at_nm": float(lam[i]), "T_lbl": float(t[MASSES.index(m)][i]),
                           "T_beer": float(tb[i]), "p95_abs": float(np.percentile(np.abs(d), 95)),
                           "n_over_0.01": int(np.sum(np.abs(d) > 0.01))}
        summary[gas] = {"file": FILES[gas], "column_atm_cm": u, "records": int(lam.size),
                        "window_nm": [float(lam[0]), float(lam[-1])], "k_max": float(k.max()),
                        "T_min_mref": float(t[kref].min()), "beer_departure": dep, **info}
        log(f"{FILES[gas]}: {lam.size} records {lam[0]:.1f}-{lam[-1]:.1f} nm, u = {u:.6g} atm-cm, k max {k.max():.4e} "
            f"at {lam[int(np.argmax(k))]:.1f} nm, min T(m={M_REF}) {t[kref].min():.4f}")
        for m in ("1.0", "5.0"):
            d = dep[m]
            log(f"   Beer-law departure at m={m}: max |dT| {d['max_abs']:.4f} at {d['at_nm']:.1f} nm "
                f"(computed {d['T_lbl']:.4f}, Beer {d['T_beer']:.4f}); 95th percentile {d['p95_abs']:.5f}; "
                f"bins with |dT| > 0.01: {d['n_over_0.01']}")
        if "segments" in info:
            log("   sources: " + "; ".join(f"{a:.0f}-{b:.0f} nm {s}" for a, b, s in info["segments"]))
    old = {}
    sp = LOGS / "make_gases.json"
    if sp.exists():
        old = json.loads(sp.read_text())
    old.update(summary)
    sp.write_text(json.dumps(old, indent=1, sort_keys=True) + "\n")
    log.close()


if __name__ == "__main__":
    main(sys.argv[1:] or ["O2", "N2", "N2O", "NO", "CO", "CO2", "CH4", "NH3", "SO2", "O3"])
