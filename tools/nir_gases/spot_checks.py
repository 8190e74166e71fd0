"""Physical spot checks of the near-infrared gas files.

1. O2 A band (755-775 nm) and the 940 nm water band (935-945 nm): the
   band-mean transmittance of the U.S. Standard column at air mass 1.5 from
   an independent, deliberately plain calculation - its own reading of the
   HITRAN records, 49 layers between the AFGL levels with midpoint pressure
   and temperature and trapezoid columns, scipy's Faddeeva function on a
   uniform 0.002 cm-1 grid, every line to 25 cm-1 - against the
   line-by-line tool's high-resolution result and against what the model
   makes of the shipped files (Beer law with k for O2; the band-model record
   for H2O at the column's own 1.4172 cm).
2. The same two intervals from the line-by-line tool run again at half the
   wavenumber step (resolution check of its grid).
3. The 1.4 and 1.9 um water bands at 1.42 cm of water and air mass 1.5 from
   the shipped band-model records (expected nearly opaque).

    python3 spot_checks.py        (needs run_lbl.py's cache; ~1 min)
"""
import json
import subprocess

import numpy as np
from scipy.special import wofz

import atmosphere
import bandmeans
import continua
import h2o_model
import linelists
import run_lbl
from paths import ATM, CACHE, CUT, DATA, K, LINES, LOGS, NU_REF, REPO
from records import Log

C2 = 1.4387769
KB = 1.380649e-16
AMU = 1.66053907e-24
CLIGHT = 2.99792458e10
M_CHECK = 1.5


def plain_levels():
    """AFGL levels straight from the libRadtran table (bottom-up)."""
    rows = [l.split() for l in (ATM / "libRadtran_afglus.dat").read_text().splitlines()
            if l.strip() and not l.startswith("#")]
    a = np.array(rows, dtype=float)[::-1]
    return a[:, 0], a[:, 1], a[:, 2], a[:, 3], {"O2": a[:, 5], "H2O": a[:, 6]}


def plain_layers(gas, ztop=120.0):
    z, p, t, air, dens = plain_levels()
    n = dens[gas]
    sel = z <= ztop
    z, p, t, air, n = z[sel], p[sel], t[sel], air[sel], n[sel]
    dz = np.diff(z) * 1e5
    col = 0.5 * (n[1:] + n[:-1]) * dz
    pm = np.sqrt(p[1:] * p[:-1]) / 1013.25
    tm = 0.5 * (t[1:] + t[:-1])
    vmr = 0.5 * (n[1:] / air[1:] + n[:-1] / air[:-1])
    return pm, tm, col, vmr, air


def parse_hitran(path, lo, hi):
    out = []
    for line in open(path, encoding="ascii", errors="replace"):
        nu = float(line[3:15])
        if lo <= nu <= hi:
            out.append((nu, float(line[15:25]), float(line[35:40]), float(line[40:45]), float(line[45:55]),
                        float(line[55:59]), float(line[59:67]), int(line[2])))
    return np.array(out)


def parse_table(path, lo, hi):
    a = np.loadtxt(path, comments="#")
    a = a[(a[:, 0] >= lo) & (a[:, 0] <= hi)]
    # nu S gair gself nair dair E -> the parse_hitran column order
    return np.column_stack([a[:, 0], a[:, 1], a[:, 2], a[:, 3], a[:, 6], a[:, 4], a[:, 5], np.ones(len(a))])


def plain_tau(lines, layers, masses, q, nu, pedestal):
    pm, tm, col, vmr, _ = layers
    tau = np.zeros_like(nu)
    for l in range(len(pm)):
        if col[l] * lines[:, 1].max() < 1e-12:
            continue
        for nu0, s, ga, gs, e, na, da, iso in lines:
            nc = nu0 + da * pm[l]
            a, b = np.searchsorted(nu, [nc - CUT, nc + CUT])
            if a == b:
                continue
            st = s * q(iso, 296.0) / q(iso, tm[l]) * np.exp(-C2 * e * (1 / tm[l] - 1 / 296.0)) * \
                (1 - np.exp(-C2 * nu0 / tm[l])) / (1 - np.exp(-C2 * nu0 / 296.0)) * col[l]
            gl = (ga * (1 - vmr[l]) + gs * vmr[l]) * pm[l] * (296.0 / tm[l]) ** na
            sd = nc / CLIGHT * np.sqrt(2 * KB * tm[l] / (masses[int(iso) - 1] * AMU))
            prof = np.real(wofz((nu[a:b] - nc + 1j * gl) / sd)) / (sd * np.sqrt(np.pi))
            if pedestal:
                prof -= np.real(wofz((CUT + 1j * gl) / sd)) / (sd * np.sqrt(np.pi))
            tau[a:b] += st * prof
    return tau


def bin_means_plain(nu, t, lam_lo, lam_hi):
    import grid
    lam = grid.wavelengths_nm()
    e = grid.bin_edges_nm()
    out = []
    for i in np.where((lam >= lam_lo) & (lam <= lam_hi))[0]:
        s = (1e7 / nu >= e[i]) & (1e7 / nu < e[i + 1])
        wl = 1e7 / nu[s] ** 2          # d(lambda)/d(nu) on a uniform nu grid
        out.append((lam[i], np.sum(t[s] * wl) / np.sum(wl)))
    return np.array(out)


def lbl_half_step(gas, lam_lo, lam_hi, site=1.0):
    """The line-by-line tool over one interval at half its normal step."""
    exe = run_lbl.build_engine()
    layers = atmosphere.Layers()
    lines, _ = linelists.load(gas)
    d = run_lbl.D / 2
    i0 = int(np.floor(np.log((1e7 / (lam_hi + 1)) / NU_REF) / d / K)) * K
    i1 = int(np.ceil(np.log((1e7 / (lam_lo - 1)) / NU_REF) / d / K)) * K
    lp, yp, op = CACHE / f"half_{gas}_lines.bin", CACHE / f"half_{gas}_layers.txt", CACHE / f"half_{gas}.bin"
    nu = NU_REF * np.exp(np.arange(i0, i1) * d)
    linelists.write_binary(lines, lp, nu[0] - CUT - 1, nu[-1] + CUT + 1)
    run_lbl.write_layers(gas, layers, yp)
    subprocess.run([str(exe), str(lp), str(yp), str(op), str(i0), str(i1), repr(NU_REF), repr(d), str(K), repr(CUT),
                    "1" if gas == "H2O" else "0", repr(run_lbl.THRESHOLD), str(layers.site_level[site])],
                   check=True, capture_output=True)
    return nu, np.fromfile(op, dtype=np.float32).astype(float)


def main():
    LOGS.mkdir(exist_ok=True)
    log = Log(LOGS / "spot_checks.log", "spot_checks.py: physical spot checks of the near-infrared gas files")
    res = {}
    layers = atmosphere.Layers()

    # --- O2 A band -----------------------------------------------------------------
    lo_nm, hi_nm = 755.0, 775.0
    nu = np.arange(1e7 / (hi_nm + 1), 1e7 / (lo_nm - 1), 0.002)
    # the band's 16O2 lines from HITRAN2020, its 16O18O and 16O17O lines from the HITRAN2016 A-band list
    main = parse_hitran(LINES / "HITRAN2020_O2_iso1_12847-14558cm.par", nu[0] - CUT, nu[-1] + CUT)
    minor = parse_hitran(LINES / "HITRAN2016_O2_Aband_12847-13339cm_3iso.par", nu[0] - CUT, nu[-1] + CUT)
    lines = np.concatenate([main[main[:, 7] == 1], minor[minor[:, 7] != 1]])
    q = lambda iso, t: t                     # noqa: E731  rotational sum of a linear molecule
    tau = plain_tau(lines, plain_layers("O2"), linelists.MASSES["O2"], q, nu, False)
    ind = bin_means_plain(nu, np.exp(-M_CHECK * tau), lo_nm, hi_nm)
    nf, tf = run_lbl.load_tau("O2")
    b = bandmeans.Bins(nf, lo_nm, hi_nm)
    tool = b.transmittance(tf, [M_CHECK])[0]
    nh, th = lbl_half_step("O2", lo_nm, hi_nm)
    half = bandmeans.Bins(nh, lo_nm, hi_nm).transmittance(th, [M_CHECK])[0]
    cn, ct, _ = continua.o2_n2_cia(layers)
    cia = b.transmittance(sum(np.interp(nf, a, c, left=0, right=0) for a, c in zip(cn, ct)) + tf, [M_CHECK])[0]
    f = np.loadtxt(DATA / "Abs_O2.dat", skiprows=1)
    fk = np.interp(b.lam, f[:, 0], f[:, 1])
    import make_gases
    u = make_gases.COLUMN["O2"]
    file_t = np.exp(-fk * u * M_CHECK)
    mean = lambda a: float(np.mean(a))      # noqa: E731  (all bins are 1 nm wide here)
    res["O2_A"] = {"interval_nm": [lo_nm, hi_nm], "independent": mean(ind[:, 1]), "tool": mean(tool),
                   "tool_half_step": mean(half), "tool_with_O2N2": mean(cia), "file_beer": mean(file_t),
                   "max_bin_diff_independent": float(np.max(np.abs(ind[:, 1] - tool))),
                   "max_bin_diff_half_step": float(np.max(np.abs(half - tool)))}
    log(f"O2 A band {lo_nm:.0f}-{hi_nm:.0f} nm, U.S. Standard column, air mass {M_CHECK}: mean band transmittance")
    log(f"  independent calculation (lines only)   {res['O2_A']['independent']:.5f}")
    log(f"  line-by-line tool (lines only)         {res['O2_A']['tool']:.5f}  (largest bin difference "
        f"{res['O2_A']['max_bin_diff_independent']:.5f})")
    log(f"  line-by-line tool at half the step     {res['O2_A']['tool_half_step']:.5f}  (largest bin difference "
        f"{res['O2_A']['max_bin_diff_half_step']:.6f})")
    log(f"  tool with the O2-N2 collision band     {res['O2_A']['tool_with_O2N2']:.5f}")
    log(f"  model from Abs_O2.dat (Beer law, u = {u:.0f} atm-cm) {res['O2_A']['file_beer']:.5f}")
    for lam in (760.0, 762.0, 765.0, 768.0):
        i = int(np.argmin(abs(b.lam - lam)))
        log(f"    {lam:.0f} nm: independent {ind[i, 1]:.4f}, tool {tool[i]:.4f}, file {file_t[i]:.4f}")

    # --- 940 nm water band -------------------------------------------------------------
    lo_nm, hi_nm = 935.0, 945.0
    nu = np.arange(1e7 / (hi_nm + 1), 1e7 / (lo_nm - 1), 0.002)
    lines = parse_table(LINES / "HITRAN2020_H2O_161_5555-11109cm_S1e-26.txt", nu[0] - CUT, nu[-1] + CUT)
    qt = np.loadtxt(LINES / "HITRAN2020_Q_H2O_161.txt", comments="#")
    qh = lambda iso, t: np.interp(t, qt[:, 0], qt[:, 1])   # noqa: E731
    pl = plain_layers("H2O", ztop=30.0)
    tau = plain_tau(lines, pl, linelists.MASSES["H2O"], qh, nu, True)
    # MT_CKD continuum of the same plain layers
    c = np.loadtxt(LINES / "MT_CKD_4.3_H2O_continuum.txt", comments="#")
    pm, tm, col, vmr, _ = pl
    rho_ref = 1013.0e3 / (KB * 296.0)
    tc = np.zeros_like(nu)
    for l in range(len(pm)):
        nw = col[l] / ((np.diff(plain_levels()[0])[l]) * 1e5)
        nair = pm[l] * 1013.25e3 / (KB * tm[l])
        rad = nu * np.tanh(C2 * nu / (2 * tm[l]))
        cs = np.interp(nu, c[:, 0], c[:, 1]) * (296.0 / tm[l]) ** np.interp(nu, c[:, 0], c[:, 4])
        cf = np.interp(nu, c[:, 0], c[:, 2])
        tc += rad * (cs * nw + cf * (nair - nw)) / rho_ref * col[l]
    ind = bin_means_plain(nu, np.exp(-M_CHECK * (tau + tc)), lo_nm, hi_nm)
    w_col = atmosphere.precipitable_water_cm(layers.column("H2O"))
    nf, tf = run_lbl.load_tau("H2O", 1.0)
    cn, cs, cfo = continua.h2o_continuum(layers)
    tt = tf + np.interp(nf, cn, cs + cfo)
    b = bandmeans.Bins(nf, lo_nm, hi_nm)
    tool = b.transmittance(tt, [M_CHECK])[0]
    nh, th = lbl_half_step("H2O", lo_nm, hi_nm)
    half = bandmeans.Bins(nh, lo_nm, hi_nm).transmittance(th + np.interp(nh, cn, cs + cfo), [M_CHECK])[0]
    recs = np.loadtxt(DATA / "Abs_H2O.dat", skiprows=1)
    model = []
    for lam in b.lam:
        r = h2o_model.as_record(recs[np.argmin(abs(recs[:, 0] - lam)), 1:])
        model.append(float(h2o_model.transmittance(r, w_col, M_CHECK, 1.0)))
    model = np.array(model)
    res["H2O_940"] = {"interval_nm": [lo_nm, hi_nm], "w_cm": w_col, "independent": mean(ind[:, 1]),
                      "tool": mean(tool), "tool_half_step": mean(half), "file_band_model": mean(model),
                      "max_bin_diff_independent": float(np.max(np.abs(ind[:, 1] - tool))),
                      "max_bin_diff_half_step": float(np.max(np.abs(half - tool))),
                      "max_bin_diff_band_model": float(np.max(np.abs(model - tool)))}
    log(f"940 nm water band {lo_nm:.0f}-{hi_nm:.0f} nm, U.S. Standard column (w = {w_col:.4f} cm), air mass {M_CHECK}:")
    log(f"  independent calculation (lines + MT_CKD) {res['H2O_940']['independent']:.5f}")
    log(f"  line-by-line tool                       {res['H2O_940']['tool']:.5f}  (largest bin difference "
        f"{res['H2O_940']['max_bin_diff_independent']:.5f})")
    log(f"  line-by-line tool at half the step      {res['H2O_940']['tool_half_step']:.5f}  (largest bin difference "
        f"{res['H2O_940']['max_bin_diff_half_step']:.6f})")
    log(f"  model from Abs_H2O.dat (band model)      {res['H2O_940']['file_band_model']:.5f}  (largest bin difference "
        f"{res['H2O_940']['max_bin_diff_band_model']:.4f})")

    # --- 1.4 and 1.9 um bands at 1.42 cm, air mass 1.5 ----------------------------------------
    for name, a, bnd in (("1.4 um", 1350.0, 1400.0), ("1.9 um", 1850.0, 1950.0)):
        sel = (recs[:, 0] >= a) & (recs[:, 0] <= bnd)
        t = np.array([float(h2o_model.transmittance(h2o_model.as_record(r[1:]), 1.42, M_CHECK, 1.0)) for r in recs[sel]])
        res[f"H2O_{name}"] = {"interval_nm": [a, bnd], "mean": float(t.mean()), "max": float(t.max()),
                              "min": float(t.min()), "share_below_0.01": float(np.mean(t < 0.01))}
        log(f"water band {name} ({a:.0f}-{bnd:.0f} nm) at w = 1.42 cm, air mass {M_CHECK}, from Abs_H2O.dat: "
            f"mean T {t.mean():.4f}, max {t.max():.4f} (at {recs[sel][np.argmax(t), 0]:.0f} nm), "
            f"{np.mean(t < 0.01) * 100:.0f} % of the records below 0.01")
    # --- broadband size of the file errors, weighted by the extraterrestrial spectrum --------------------------
    import grid
    etr = np.loadtxt(REPO / "data" / "Spctrm_1.dat", skiprows=2)
    lam_g, wid = grid.wavelengths_nm(), grid.bin_widths_nm()
    e0 = dict(zip(lam_g, np.interp(lam_g, etr[:, 0] / 10.0, etr[:, 1]) * wid))      # W/m2 per grid bin
    d = np.load(CACHE / "h2o_paths.npz")
    res["broadband"] = {}
    log("broadband size of the differences, weighted by Spctrm_1.dat (extraterrestrial, W/m2 per bin):")
    for w, m, p in ((1.41642, 1.5, 1.0), (4.0, 1.0, 1.0), (0.5, 5.0, 0.8), (12.0, 2.0, 1.0)):
        iw, im, ip = [int(np.argmin(abs(d[k] - v))) for k, v in (("w", w), ("m", m), ("p", p))]
        tref = d["T"][ip, iw, im]
        tfit = np.array([float(h2o_model.transmittance(h2o_model.as_record(r[1:]), w, m, p)) for r in recs])
        e = np.array([e0[x] for x in d["lam"]])
        dd, ref = float(np.sum(e * (tfit - tref))), float(np.sum(e * tref))
        res["broadband"][f"H2O w={w} m={m} p={p}"] = {"dE_W_m2": dd, "E_ref_W_m2": ref}
        log(f"  H2O band model - reference, w {w} cm, m {m}, p/p0 {p}: {dd:+.2f} W/m2 of {ref:.1f} W/m2 transmitted "
            f"(440-4000 nm, water alone)")
    for gas in ("O2", "CO2", "CH4", "N2O"):
        z = np.load(CACHE / f"mixed_T_{gas}.npz")
        e = np.array([e0[x] for x in z["lam"]])
        for m in (1.0, 5.0):
            k = list(z["masses"]).index(m)
            dd = float(np.sum(e * (np.exp(-z["k"] * z["u"] * m) - z["T"][k])))
            res["broadband"][f"{gas} Beer m={m}"] = {"dE_W_m2": dd}
            log(f"  {gas} Beer law - computed at air mass {m:g}: {dd:+.3f} W/m2 (extraterrestrial weighting)")
    (LOGS / "spot_checks.json").write_text(json.dumps(res, indent=1) + "\n")
    log.close()


if __name__ == "__main__":
    main()
