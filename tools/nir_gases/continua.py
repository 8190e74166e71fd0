"""Continua and collision-induced absorption of the layered column.

* Water-vapour continuum, MT_CKD 4.3: self and foreign coefficients at
  296 K times the radiation term R = nu tanh(c2 nu / 2T), the self term
  scaled by (296/T)^texp, the self term by the water density, the foreign
  term by the density of the other molecules (n_air - n_w), each over the
  reference density (1013 mb, 296 K).  It belongs to lines cut at 25 cm-1
  with the pedestal removed (what the line-by-line tool does for water
  vapour).  The N2-H2O
  collision-induced part of the N2 fundamental (MT_CKD partner efficiency)
  is added to the foreign term: like it, it scales with the water amount.
* N2 fundamental (4.3 um) collision-induced band: N2-N2 binary cross
  sections of the HITRAN CIA sets (228-272 K, linear in T between sets,
  clamped outside), N2-O2 pairs with the MT_CKD relative efficiency
  1.294 - 0.4545 T/296; for comparison the MT_CKD 3.5 N2-air formulation.
* O2 collision-induced bands with N2 partners (the O2-O2 part belongs to
  the O4 file): 1.27 um, the O2-N2 term 0.3 x_N2 / 0.446 of MT_CKD's
  Mate et al. formulation; A band, MT_CKD's O2-air coefficient minus the
  HITRAN O2-O2 set (296 K), floored at zero.

Every function returns (nu, tau) of the vertical column above a site level
on the source's own wavenumber grid; the callers interpolate linearly.
"""
import numpy as np

from paths import LINES

C2 = 1.4387769
N_L = 2.6867775e19                         # Loschmidt (AER's value), cm-3
RHO_REF = 1013.0e3 / (1.380649e-16 * 296.0)  # MT_CKD reference density, cm-3


def radiation(nu, t):
    nu = np.asarray(nu, dtype=float)
    return nu * np.tanh(C2 * nu / (2.0 * t))


def _txt(name):
    return np.loadtxt(LINES / name, comments="#", ndmin=2)


def read_cia(name):
    """HITRAN CIA file -> list of (T, nu, sigma) sets."""
    sets = []
    lines = (LINES / name).read_text().splitlines()
    i = 0
    while i < len(lines):
        h = lines[i].split()
        if not h:
            i += 1
            continue
        n, t = int(h[3]), float(h[4])
        a = np.array([l.split()[:2] for l in lines[i + 1:i + 1 + n]], dtype=float)
        sets.append((t, a[:, 0], a[:, 1]))
        i += 1 + n
    return sets


def _layers_above(layers, site):
    return range(layers.site_level[site], layers.n)


def h2o_continuum_parts(layers, site=1.0):
    """Parts of the water-vapour continuum of the column, by how they grow with the water amount.

    (nu, self, foreign_air, foreign_water): the self term, the foreign term
    with every air molecule as the partner, and the foreign term of the water
    molecules alone.  The foreign partners are the molecules other than water
    (n_air - n_w), so for the profile's water scaled by s the self term grows
    like s^2, the foreign one like s foreign_air - s^2 foreign_water.  Each
    pair term takes the temperature of its own pair column for the radiation
    term and, for the self term, the temperature exponent of MT_CKD 4.3
    (its foreign coefficients have no temperature dependence of their own).
    The N2-H2O collision-induced part of the N2 fundamental (MT_CKD partner
    efficiency) is part of foreign_air: it grows with the water amount.
    """
    a = _txt("MT_CKD_4.3_H2O_continuum.txt")
    nu, cs, cf, texp = a[:, 0], a[:, 1], a[:, 2], a[:, 4]
    keep = nu >= 2000.0
    nu, cs, cf, texp = nu[keep], cs[keep], cf[keep], texp[keep]
    n2nu, n2c, n2a = _n2_mtckd_arrays()
    ts = np.zeros_like(nu)
    tfa = np.zeros_like(nu)
    tfw = np.zeros_like(nu)
    for l in _layers_above(layers, site):
        t_ww = layers.pair_cols[("H2O", "H2O", "T")][l]
        ww = layers.pair_cols[("H2O", "H2O")][l]
        t_wa = layers.pair_cols[("H2O", "AIR", "T")][l]
        wa = layers.pair_cols[("H2O", "AIR")][l]
        ts += cs * (296.0 / t_ww) ** texp * radiation(nu, t_ww) * ww / RHO_REF
        tfa += cf * radiation(nu, t_wa) * wa / RHO_REF
        tfw += cf * radiation(nu, t_ww) * ww / RHO_REF
        # N2-H2O collision-induced absorption in the N2 fundamental
        tn = layers.pair_cols[("N2", "H2O", "T")][l]
        c = _n2_interp_t(n2c, tn)
        wn = layers.pair_cols[("N2", "H2O")][l]
        tfa += np.interp(nu, n2nu, c / n2nu * radiation(n2nu, tn) * (9.0 / 7.0) * n2a, left=0, right=0) * wn / N_L ** 2
    return nu, ts, tfa, tfw


def h2o_continuum(layers, site=1.0, water_scale=1.0):
    """(nu, tau_self, tau_foreign) of the column with the profile's water scaled by water_scale."""
    nu, ts, tfa, tfw = h2o_continuum_parts(layers, site)
    s = water_scale
    return nu, s * s * ts, s * tfa - s * s * tfw


def _n2_mtckd_arrays():
    a = _txt("MT_CKD_3.5_N2_CIA_fundamental_4.3um.txt")
    return a[:, 0], (a[:, 1], a[:, 2]), a[:, 3]


def _n2_interp_t(c, t):
    c272, c228 = c
    with np.errstate(divide="ignore", invalid="ignore"):
        r = np.where(c272 > 0, c228 / np.where(c272 > 0, c272, 1.0), 1.0)
        x = (1.0 / t - 1.0 / 272.0) / (1.0 / 228.0 - 1.0 / 272.0)
        return np.where(c272 > 0, c272 * r ** x, 0.0)


def _a_o2(t):
    return 1.294 - 0.4545 * t / 296.0


def n2_cia_hitran(layers, site=1.0):
    """N2-N2 (HITRAN CIA) + N2-O2 (MT_CKD efficiency) optical depth."""
    sets = [s for s in read_cia("HITRAN_CIA_N2-N2_2011.cia") if 200.0 < s[0] < 290.0]
    sets.sort(key=lambda s: s[0])
    nu = sets[0][1]
    temps = np.array([s[0] for s in sets])
    sig = np.array([np.interp(nu, s[1], s[2]) for s in sets])
    tau = np.zeros_like(nu)
    for l in _layers_above(layers, site):
        for pair, eff in ((("N2", "N2"), None), (("N2", "O2"), True)):
            t = layers.pair_cols[pair + ("T",)][l]
            tc = min(max(t, temps[0]), temps[-1])
            k = np.searchsorted(temps, tc) - 1
            k = min(max(k, 0), len(temps) - 2)
            w = (tc - temps[k]) / (temps[k + 1] - temps[k])
            s = sig[k] * (1 - w) + sig[k + 1] * w
            f = _a_o2(t) if eff else 1.0
            tau += s * f * layers.pair_cols[pair][l]
    return nu, tau


def n2_cia_mtckd(layers, site=1.0):
    """MT_CKD 3.5 N2-N2 + N2-O2 optical depth (no H2O partner)."""
    nu, c, _ = _n2_mtckd_arrays()
    tau = np.zeros_like(nu)
    for l in _layers_above(layers, site):
        for pair, eff in ((("N2", "N2"), None), (("N2", "O2"), True)):
            t = layers.pair_cols[pair + ("T",)][l]
            f = _a_o2(t) if eff else 1.0
            tau += _n2_interp_t(c, t) / nu * radiation(nu, t) * f * layers.pair_cols[pair][l] / N_L ** 2
    return nu, tau


def o2_n2_cia(layers, site=1.0):
    """O2-N2 collision-induced optical depth: 1.27 um and A band."""
    out_nu, out_tau = [], []
    a = _txt("MT_CKD_3.5_O2_CIA_1.27um.txt")
    nu, c = a[:, 0], a[:, 1]
    tau = np.zeros_like(nu)
    for l in _layers_above(layers, site):
        t = layers.pair_cols[("O2", "N2", "T")][l]
        tau += c / nu * radiation(nu, t) * (0.3 / 0.446) * layers.pair_cols[("O2", "N2")][l] / N_L ** 2
    out_nu.append(nu)
    out_tau.append(tau)
    # A band: MT_CKD O2-air minus HITRAN O2-O2
    a = _txt("MT_CKD_3.5_O2_CIA_Aband.txt")
    nu, c = a[:, 0], a[:, 1]
    sets = [s for s in read_cia("HITRAN_CIA_O2-O2_2018b_main.cia") if s[1][0] > 12000 and s[1][-1] < 14000]
    _, hn, hs = sets[0]
    total = np.zeros_like(nu)
    o2o2 = np.zeros_like(nu)
    for l in _layers_above(layers, site):
        t = layers.pair_cols[("O2", "N2", "T")][l]
        pc_air = layers.pair_cols[("O2", "N2")][l] + layers.pair_cols[("O2", "O2")][l] + layers.pair_cols[("O2", "H2O")][l]
        total += c / nu * radiation(nu, t) * pc_air / N_L ** 2
        o2o2 += np.interp(nu, hn, hs) * layers.pair_cols[("O2", "O2")][l]
    out_nu.append(nu)
    out_tau.append(np.maximum(total - o2o2, 0.0))
    return out_nu, out_tau, {"A_total": (nu, total), "A_o2o2": (nu, o2o2)}
