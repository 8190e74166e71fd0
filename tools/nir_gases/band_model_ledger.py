"""The intervals still on the band model, per gas, and what they weigh.

For every gas file with band-model bins (sources_plan.py): each run of bins
taken from the band model alone, and the blends at its joins, with the
extraterrestrial energy of the run (Spctrm_1.dat, the bin means times the
bin widths) and its share of the 280-4000 nm total, and the energy the gas
absorbs there on the reference path (U.S. Standard column, air mass 1.5;
water vapour 1.41642 cm at sea level) - the extraterrestrial irradiance
times 1 - T of the gas alone - with its share of what the gas absorbs over
its whole window.

    python3 band_model_ledger.py     (needs cache/h2o_paths.npz and make_gases.py's cache)
"""
import json

import numpy as np

import paths  # noqa: F401  (puts tools/common on the import path)
import grid
import h2o_paths
import make_gases
import run_lbl
import sources_plan
from paths import CACHE, LOGS, REPO
from records import Log

GASES = ("H2O", "CO2", "CH4", "N2O", "O3")
W_REF, M_REF, P_REF = 1.41642, 1.5, 1.0


def extraterrestrial():
    rows = (REPO / "data" / "Spctrm_1.dat").read_text().splitlines()[2:]     # the shipped spectrum
    a = np.array([r.split() for r in rows], dtype=float)
    if not np.array_equal(a[:, 0], grid.wavelengths_tenths()):
        raise ValueError("Spctrm_1.dat is not on the grid")
    return a[:, 1] * grid.bin_widths_nm()          # W/m2 per bin


def transmittance(gas):
    """Grid wavelengths of the gas window and T of the reference path."""
    if gas == "H2O":
        d = np.load(CACHE / "h2o_paths.npz")
        i = (list(d["p"]).index(P_REF), list(d["w"]).index(W_REF), list(d["m"]).index(M_REF))
        return d["lam"], d["T"][i[0], i[1], i[2]]
    d = np.load(CACHE / f"mixed_T_{gas}.npz")
    return d["lam"], d["T"][list(d["masses"]).index(M_REF)]


def runs(lam, w):
    """(first nm, last nm, kind, index array) of the band-model runs and blends."""
    out = []
    for a, b, kind in sources_plan.segments(lam, w):
        if kind != "line-by-line":
            out.append((a, b, kind, np.where((lam >= a) & (lam <= b))[0]))
    return out


def main():
    LOGS.mkdir(exist_ok=True)
    log = Log(LOGS / "band_model_ledger.log", "band_model_ledger.py: intervals still on the band model")
    e0 = extraterrestrial()
    lam_all = grid.wavelengths_nm()
    total = float(e0.sum())
    log(f"extraterrestrial 280-4000 nm (Spctrm_1.dat, bin means x widths): {total:.2f} W/m2; reference path: "
        f"air mass {M_REF}, U.S. Standard column, water {W_REF} cm at sea level")
    summary = {"extraterrestrial_W_m2": total, "gases": {}}
    for gas in GASES:
        lam, t = transmittance(gas)
        lo, hi = run_lbl.WINDOW_NM[gas]
        e = grid.bin_edges_nm()
        s = np.where((lam_all >= lo) & (lam_all <= hi))[0]
        if not np.array_equal(lam_all[s], lam):
            raise ValueError(f"{gas}: transmittances not on the window's grid")
        w, _, _ = sources_plan.band_model_weight(gas, e[s[0]:s[-1] + 2])
        eg = e0[s]
        absorbed = eg * (1.0 - t)
        tot_abs = float(absorbed.sum())
        log(f"{gas} ({make_gases.FILES.get(gas, 'Abs_H2O.dat')}, {lo:g}-{hi:g} nm): absorbs {tot_abs:.2f} W/m2 of the "
            f"extraterrestrial irradiance on the reference path")
        rows = []
        for a, b, kind, i in runs(lam, w):
            ee, aa = float(eg[i].sum()), float(absorbed[i].sum())
            nu = (1e7 / (b + 2.5), 1e7 / (a - 2.5))
            rows.append({"nm": [float(a), float(b)], "kind": kind, "cm1": [round(nu[0]), round(nu[1])],
                         "extraterrestrial_W_m2": ee, "extraterrestrial_pct": 100 * ee / total,
                         "absorbed_W_m2": aa, "absorbed_pct_of_gas": 100 * aa / tot_abs if tot_abs > 0 else 0.0})
            log(f"  {a:6.0f}-{b:6.0f} nm {kind:10s}: extraterrestrial {ee:7.2f} W/m2 ({100 * ee / total:5.2f} %), "
                f"absorbed by {gas} {aa:6.3f} W/m2 ({rows[-1]['absorbed_pct_of_gas']:5.1f} % of the gas's)")
        summary["gases"][gas] = {"absorbed_W_m2": tot_abs, "intervals": rows}
    # the CH4 2.3 um band: the band model's 20 cm-1 resolution and the narrow features at 2320 and 2370 nm
    lam, t = transmittance("CH4")
    e = e0[np.isin(lam_all, lam)]
    band = (lam >= 2130) & (lam <= 2435)
    feats = {}
    for c in (2320.0, 2370.0):
        k = np.where(np.abs(lam - c) <= 10.0)[0]
        feats[str(c)] = {"T": [float(x) for x in t[k]], "nm": [float(x) for x in lam[k]]}
        log(f"  CH4 band model near {c:.0f} nm: T = " + ", ".join(f"{x:.3f} ({y:.0f})" for x, y in zip(t[k], lam[k])))
    log(f"  CH4 2130-2435 nm: band model absorbs {float(np.sum(e[band] * (1 - t[band]))):.3f} W/m2 "
        f"(mean T {float(np.mean(t[band])):.4f})")
    summary["CH4_2.3um"] = {"absorbed_W_m2": float(np.sum(e[band] * (1 - t[band]))), "near": feats}
    (LOGS / "band_model_ledger.json").write_text(json.dumps(summary, indent=1) + "\n")
    log.close()


if __name__ == "__main__":
    main()
