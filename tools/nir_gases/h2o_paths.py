"""Band-mean water-vapour transmittance for the paths the band model is fitted to.

A path is a site pressure ratio p (the column above the level of the U.S.
Standard Atmosphere where the pressure is p x 1013.25 mb), a precipitable
water w (the water profile above the site scaled by s = w / w_site) and a
relative optical mass m.  Line absorption and the foreign continuum scale
with s m (the line widths with the self-broadening partial pressure of the
scaled path: see run_lbl.SELF_SCALES), the self continuum with s^2 m (the
foreign continuum's partners are the molecules other than water: s m of the
air's, less s^2 m of the water's).

Sources per bin (sources_plan.py): line-by-line (HITRAN lines + MT_CKD 4.3
continuum) or the LOWTRAN 7 band model times the same continuum (bin mean of
its optical depth) where the staged lines do not reach, blended at the joins.

    python3 h2o_paths.py        -> cache/h2o_paths.npz
"""
import multiprocessing as mp
import time

import numpy as np

import atmosphere
import bandmeans
import continua
import lowtran
import run_lbl
import sources_plan
from paths import CACHE, WORKERS

W_LIST = (0.1, 0.2, 0.35, 0.5, 0.75, 1.0, 1.41642, 2.0, 3.0, 4.0, 5.5, 7.0, 9.0, 12.0)
M_LIST = (1.0, 1.2, 1.5, 1.66, 2.0, 2.5, 3.0, 4.0, 5.0, 6.5, 8.0, 10.0)
P_LIST = atmosphere.SITE_RATIOS
WINDOW = (440.0, 4000.0)


def line_depth(lines, scales, s):
    """Line optical depth per unit scale of the profile's water at s times it: the runs with the
    self-broadening pressures x scales interpolated linearly in s (extrapolated beyond the ends)."""
    k = int(np.clip(np.searchsorted(scales, s) - 1, 0, len(scales) - 2))
    a, b = scales[k], scales[k + 1]
    f = (s - a) / (b - a)
    return (1.0 - f) * lines[a] + f * lines[b]


def site_transmittance(site, w_list=W_LIST, m_list=M_LIST):
    """T[w, m, bin] for one site, and the bins."""
    layers = atmosphere.Layers()
    w_site = atmosphere.precipitable_water_cm(layers.column("H2O", site))
    scales = run_lbl.self_scales("H2O")
    lines = {}
    for x in scales:
        nu, lines[x] = run_lbl.load_tau("H2O", site, x)
    b = bandmeans.Bins(nu, *WINDOW)
    # lines and the foreign continuum of the air molecules grow with s; the self continuum, less the
    # foreign continuum of the water molecules (which are no foreign partners), with s^2
    cn, cs, cfa, cfw = continua.h2o_continuum_parts(layers, site)
    cont_fa = b.sorted(np.interp(nu, cn, cfa))
    tau_s = b.sorted(np.interp(nu, cn, cs - cfw)).astype(np.float32)
    wt = b.w.astype(np.float32)
    seg = b.start - b.start[0]
    weight, covered, lt_avail = sources_plan.band_model_weight("H2O", b.edges)
    cont_lf = b.mean(cont_fa)                                       # bin-mean foreign continuum
    cont_s = b.mean(tau_s.astype(np.float64))
    ws_base = lowtran.scaled_amount("H2O", layers, site)
    nup, lc, a, _, _ = lowtran.points("H2O")
    out = np.empty((len(w_list), len(m_list), b.lam.size))
    for i, w in enumerate(w_list):
        s = w / w_site
        tau_lf = (b.sorted(line_depth(lines, scales, s)) + cont_fa).astype(np.float32)
        for j, m in enumerate(m_list):
            e = np.exp(-(np.float32(s * m) * tau_lf + np.float32(s * s * m) * tau_s)) * wt
            t_lbl = np.add.reduceat(e.astype(np.float64), seg) / b.wsum
            t_band = np.exp(-(10.0 ** lc * ws_base * s * m) ** a)
            t_lt = lowtran.bin_means(nup, t_band, "H2O", b.edges) * np.exp(-m * (s * cont_lf + s * s * cont_s))
            out[i, j] = (1.0 - weight) * t_lbl + weight * t_lt
    return b.lam, out, w_site


def _work(site):
    t0 = time.time()
    lam, t, w_site = site_transmittance(site)
    return site, lam, t, w_site, time.time() - t0


def main():
    t0 = time.time()
    with mp.Pool(min(WORKERS, len(P_LIST))) as pool:
        res = pool.map(_work, P_LIST)
    res.sort(key=lambda r: P_LIST.index(r[0]))
    lam = res[0][1]
    t = np.stack([r[2] for r in res])          # [p, w, m, bin]
    np.savez_compressed(CACHE / "h2o_paths.npz", lam=lam, T=t, w=np.array(W_LIST), m=np.array(M_LIST),
                        p=np.array(P_LIST), w_site=np.array([r[3] for r in res]))
    from paths import LOGS
    from records import Log
    LOGS.mkdir(exist_ok=True)
    log = Log(LOGS / "h2o_paths.log", "h2o_paths.py: band-mean water-vapour transmittances of the fitted paths")
    log(f"w {W_LIST} cm; m {M_LIST}; p/p0 {P_LIST}; {lam.size} bins {lam[0]:.1f}-{lam[-1]:.1f} nm")
    for r in res:
        log(f"site p/p0 {r[0]:.2f}: U.S. Standard water above the site {r[3]:.4f} cm [{r[4]:.0f} s]")
    log(f"h2o_paths: {t.size} band means in {time.time() - t0:.0f} s")
    log.close()


if __name__ == "__main__":
    main()
