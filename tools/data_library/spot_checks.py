#!/usr/bin/python3
"""Spot values of the shipped files against independent literature data.

Every reference here comes from a data set or a statement that the
generators do not use (other laboratories, evaluations, standards), read
with a few lines of plain code: averages over the same interval as the
grid bin with numpy's trapezoid rule, the model's own formulas for the
coefficients.  Printed as a table and kept in logs/spot_checks.log.
"""
import sys
from pathlib import Path

import numpy as np

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
from common.airvac import air_to_vacuum_nm   # noqa: E402
from common.sources import SOURCES    # noqa: E402
from common.records import Log              # noqa: E402

SRC = SOURCES
DATA = TOOLS.parent / "data"


def table(name):
    return np.loadtxt(DATA / name, skiprows=1)


def avg(x, y, a, b):
    """Plain trapezoid average of tabulated (x, y) over [a, b]."""
    xs = np.concatenate(([a], x[(x > a) & (x < b)], [b]))
    return np.trapz(np.interp(xs, x, y), xs) / (b - a)


def o3(lam, T):
    d = table("Abs_O3UV.dat")
    i = int(np.where(np.isclose(d[:, 0], lam))[0][0])
    a, b, c = d[i, 1:]
    r = 1.0 - T / (228.0 if lam < 345.0 else 223.0)
    return a * (1 + b * r) / (1 + c * r)


def main():
    log = Log(TOOLS / "data_library" / "logs" / "spot_checks.log", "Spot checks against independent data")
    rows = []

    def row(what, ours, ref, source):
        rows.append((what, ours, ref, source))
        log(f"  {what:44s} {ours:11.4e} {ref:11.4e} {100 * (ours / ref - 1):+7.2f} %  {source}")

    log("  quantity                                      this library  reference   diff    reference source")
    # Ozone near 300 nm: Brion-Daumont-Malicet (air scale) and Bass-Paur, Molina.
    bdm = np.loadtxt(SRC / "xsec" / "O3_Malicet1995_DBM_218-295K_195-345nm.txt", comments="#")
    xv = air_to_vacuum_nm(bdm[:, 0])
    row("O3 300.0 nm bin, 295 K (cm2)", o3(300.0, 295.0), avg(xv, bdm[:, 1], 299.75, 300.25),
        "Malicet et al. 1995 (BDM) 295 K, same bin")
    row("O3 310.0 nm bin, 295 K (cm2)", o3(310.0, 295.0), avg(xv, bdm[:, 1], 309.75, 310.25),
        "Malicet et al. 1995 (BDM) 295 K, same bin")
    row("O3 300.0 nm bin, 218 K (cm2)", o3(300.0, 218.0), avg(xv, bdm[:, 4], 299.75, 300.25),
        "Malicet et al. 1995 (BDM) 218 K, same bin")
    bp = np.loadtxt(SRC / "xsec" / "O3_BassPaur1985_quadcoef_245-340nm.txt", comments="#")
    dT = 293.0 - 273.13
    sbp = (bp[:, 1] + bp[:, 2] * dT + bp[:, 3] * dT ** 2) * 1e-20
    row("O3 300.0 nm bin, 293 K (cm2)", o3(300.0, 293.0), avg(air_to_vacuum_nm(bp[:, 0]), sbp, 299.75, 300.25),
        "Bass & Paur 1985 quadratic in T, 293 K")
    lines = (SRC / "xsec" / "O3_Molina1986_226-298K_185-350nm.txt").read_text().splitlines()
    mol = np.array([[float(v) for v in l.split()] for l in lines if l.strip() and l[0].isdigit()])
    mol = mol[:, [0, 3]]
    m300 = mol[np.isclose(mol[:, 0], 300.0), 1][0] * 1e-20
    row("O3 300 nm, 298 K (cm2)", o3(300.0, 298.0), m300, "Molina & Molina 1986 Table 1 (0.5 nm point)")
    brion = np.loadtxt(SRC / "xsec" / "O3_Brion1998_295K_345-830nm.txt", comments="#")
    bv = air_to_vacuum_nm(brion[:, 0])
    row("O3 603 nm bin, 295 K (cm2)", o3(603.0, 295.0), avg(bv, brion[:, 1], 602.5, 603.5),
        "Brion et al. 1998 295 K, same bin")

    # NO2 near 400 nm against the JPL-2006 averages (Vandaele et al. data over 5 nm intervals; the
    # stored wavelength is the interval centre: with that reading the 300-640 nm intervals agree with
    # the file to 1.3 % rms, with either edge reading only to 13-19 %).
    no2 = table("Abs_NO2.dat")
    jpl = np.loadtxt(SRC / "xsec" / "NO2_JPL2006_220K_294K_binned_242-660nm.txt", comments="#")
    for lab in (395.0, 400.0, 405.0):
        k = int(np.where(np.isclose(jpl[:, 0], lab))[0][0])
        sel = (no2[:, 0] >= lab - 2.0) & (no2[:, 0] <= lab + 2.0)
        ours220 = no2[sel, 1].mean()
        ours294 = (no2[sel, 1] + 74.0 * no2[sel, 2]).mean()
        row(f"NO2 {lab - 2.5:.1f}-{lab + 2.5:.1f} nm mean, 220 K (cm2)", ours220, jpl[k, 1],
            "JPL-2006 interval average (220 K)")
        row(f"NO2 {lab - 2.5:.1f}-{lab + 2.5:.1f} nm mean, 294 K (cm2)", ours294, jpl[k, 2],
            "JPL-2006 interval average (294 K)")

    # NO3 662 nm band (655-670 nm mean, insensitive to resolution and wavelength scale) against
    # Yokelson et al. 1994, measured independently at 220-298 K.
    no3 = table("Abs_NO3.dat")
    yk = np.loadtxt(SRC / "xsec" / "NO3_Yokelson1994_220-298K_440-694nm.txt", comments="#")
    sel = (no3[:, 0] >= 655.0) & (no3[:, 0] <= 670.0)
    for T, ref in ((298.0, yk[:, 5]), (230.0, 0.5 * (yk[:, 1] + yk[:, 2]))):
        row(f"NO3 655-670 nm mean, {T:.0f} K (cm2)", np.mean(no3[sel, 1] + (T - 230.0) * no3[sel, 2]),
            avg(yk[:, 0], ref, 654.5, 670.5), f"Yokelson et al. 1994, {'298 K' if T == 298 else 'mean of 220 and 240 K'}")

    # SO2 and HCHO against other laboratories.
    so2 = table("Abs_SO2U.dat")
    vhf = np.loadtxt(SRC / "xsec" / "SO2_VandaeleHermansFally2009_298K_227-417nm.txt", comments="#")
    vx = air_to_vacuum_nm(vhf[:, 0])
    sel = (so2[:, 0] >= 300.0) & (so2[:, 0] <= 310.0)
    row("SO2 300-310 nm mean, 298 K (cm2)", np.mean(so2[sel, 1] + 85.0 * so2[sel, 2]),
        avg(vx, vhf[:, 1], 299.75, 310.25), "Vandaele, Hermans & Fally 2009 (FTS) 298 K")
    hcho = table("Abs_CH2O.dat")
    co = np.loadtxt(SRC / "xsec" / "CH2O_ChanceOrphal2011_223-298K_300-360nm.txt", comments="#")
    sel = (hcho[:, 0] >= 310.0) & (hcho[:, 0] <= 350.0)
    row("CH2O 310-350 nm mean, 293 K (cm2)", hcho[sel, 1].mean(), avg(co[:, 0], co[:, 8], 309.75, 350.25),
        "Chance & Orphal 2011, 293.15 K")

    # BrO: the 228 K file against Fleischmann et al. 2004 at 223 K (an independent FTS measurement),
    # mean over the strong bands.
    bro = table("Abs_BrO.dat")
    fl = np.loadtxt(SRC / "xsec" / "BrO_Fleischmann2004_223K_300-384nm.txt", comments="#")
    sel = (bro[:, 0] >= 310.0) & (bro[:, 0] <= 370.0)
    row("BrO 310-370 nm mean, 228 K file (cm2)", bro[sel, 1].mean(), avg(fl[:, 0], fl[:, 1], 309.75, 370.25),
        "Fleischmann et al. 2004, 223 K")

    # HNO3 and ClONO2: the model formulas at 298 / 296 K against the JPL tables.
    hno3 = table("Abs_HNO3.dat")
    i = int(np.where(hno3[:, 0] == 300.0)[0][0])
    jh = np.loadtxt(SRC / "xsec" / "HNO3_JPL2006_298K_B_192-350nm.txt", comments="#")
    row("HNO3 300 nm, 298 K (cm2) via 0.1 sigma 1e-20", 0.1 * hno3[i, 1] * 1e-20, jh[jh[:, 0] == 300.0, 1][0],
        "JPL-2006 table at 300 nm")
    row("HNO3 300 nm, 230 K (cm2) via exp(0.001 b dT)",
        0.1 * hno3[i, 1] * 1e-20 * np.exp(0.001 * hno3[i, 2] * (230.0 - 298.0)),
        jh[jh[:, 0] == 300.0, 1][0] * np.exp(jh[jh[:, 0] == 300.0, 2][0] * (230.0 - 298.0)),
        "JPL-2006 sigma exp(B dT) at 300 nm")
    cl = table("Abs_ClNO.dat")
    i = int(np.where(cl[:, 0] == 300.0)[0][0])
    T = 220.0
    bk = np.loadtxt(SRC / "xsec" / "ClONO2_Burkholder1994_220-296K_196-432nm.txt", comments="#")
    row("ClONO2 300 nm, 220 K (cm2)", cl[i, 1] * (1 + cl[i, 2] * (T - 296) + cl[i, 3] * (T - 296) ** 2),
        bk[bk[:, 0] == 300.0, 1][0], "Burkholder et al. 1994 table, 220 K")

    # O4 band peaks (cm5 per molecule^2).
    o4 = table("Abs_O4.dat")
    i = int(np.where(o4[:, 0] == 477.0)[0][0])
    gb = np.loadtxt(SRC / "lines" / "O4_Greenblatt1990_libRadtran.dat", comments="#")
    for lam in (477.0, 577.0, 630.0, 1065.0):
        i = int(np.where(o4[:, 0] == lam)[0][0])
        row(f"O4 {lam:.0f} nm bin (1e-46 cm5)", o4[i, 1], avg(gb[:, 0], gb[:, 1], lam - 0.5, lam + 0.5),
            "Greenblatt et al. 1990 band model (peaks and widths), same bin")

    # Photopic curves.
    v = np.loadtxt(DATA / "VLambda.dat", skiprows=1)
    vm = np.loadtxt(DATA / "VMLambda.dat", skiprows=1)
    row("V(555 nm)", v[v[:, 0] == 555.0, 1][0], 1.0, "CIE 1924 definition")
    row("VM(555 nm)", vm[vm[:, 0] == 555.0, 1][0], 1.0, "CIE 1988 definition")
    row("V(380.5 nm)", v[1, 1], 0.5 * (3.9e-5 + 4.282640e-5), "mean of CIE 380 and 381 nm")
    log.close()
    return rows


if __name__ == "__main__":
    main()
