"""Line lists of the staged HITRAN extracts, and partition-sum ratios.

Every gas gets one list assembled from the staged files, each file used only
in its own wavenumber span so that no transition is counted twice:

  H2O  2000-3333 cm-1 HITRAN2020 (isotopologues 1-3), 3333-5000 HITRAN2016,
       5000-5405.35 HITRAN2016, 5405.35-5555 HITRAN2020 (S >= 1e-27),
       5555-25225 HITRAN2020 (H2-16O, S >= 1e-26)
  CO2  4000-5000 HITRAN2020, 5000-5040 HITRAN2020 fragment, 5040-5160
       HITRAN2020 (S >= 1e-27, three consecutive extracts), 5555-9647
       HITRAN2020 (S >= 1e-26)
  CH4  2833-3246 HITRAN2020, 5555-10338 HITRAN2020 (S >= 1e-24)
  N2O  2000-3200 and 3333-7797 HITRAN2020
  CO   complete HITRAN2012 list
  O2   complete HITRAN2012 list, except 12847-14558 cm-1 (A and B bands):
       there the 16O2 lines of HITRAN2020 and the 16O18O and 16O17O lines
       of the HITRAN2016 A-band list (12847-13339.2 cm-1; the B band's
       minor isotopologues, which no newer staged list has, stay HITRAN2012)
  O3   3400-4100 HITRAN2016;  NH3 HITRAN2020;  SO2 HITRAN2016

Partition sums.  Q(296)/Q(T) comes from the staged HITRAN2020 tables for
H2O, CO2 and CH4 (also used for the minor H2O isotopologues).  For the other
gases Q = Q_rot Q_vib with Q_rot proportional to T (linear molecules O2, CO,
N2O) or T^1.5 (O3, NH3, SO2), and the harmonic vibrational sum
Q_vib = prod_i (1 - exp(-c2 w_i / T))^(-g_i) over the fundamentals w_i
(degeneracy g_i).
"""
from pathlib import Path

import numpy as np

from paths import LINES

C2 = 1.4387769

# joins between staged files of one gas (cm-1): each file is used on its own side only
H2O_JOIN_LO = 5405.35     # last line of the HITRAN2016 4545-5405 list: 5405.3468
H2O_JOIN_HI = 5555.0      # the HITRAN2020 5555-11109 table starts at 5555.038
CO2_JOIN = 5040.0         # fragment 4950-5050 below, the 5099 cm-1 band extracts above
CO2_5099_BAND = ("HITRAN2020_CO2_5040-5090cm_S1e-27.txt", "HITRAN2020_CO2_5089-5125cm_S1e-27.txt",
                 "HITRAN2020_CO2_5125-5160cm_S1e-27.txt")
O2_VISIBLE = (12847.0, 14558.0)   # span of the HITRAN2020 16O2 list (12847.19-14557.98)
O2_A_MINOR_HI = 13339.5           # end of the HITRAN2016 A-band list (12847.19-13339.20)

# wavenumber spans (cm-1) the assembled lists cover without a gap in the staging
SPANS = {
    "H2O": [(2000.0, 25225.0)],
    "CO2": [(4000.0, 5160.0), (5555.0, 11111.0)],   # the 900-1800 nm tables: no line above the cut beyond 9647 cm-1
    "CH4": [(2832.9, 3246.3), (5555.0, 11111.0)],
    "N2O": [(2000.6, 3199.7), (3333.5, 7796.6)],
    "CO": [(0.0, 1e6)],     # CO, O2, NH3, SO2: complete lists (HITRAN has no line of them beyond)
    "O2": [(0.0, 1e6)],
    "O3": [(3400.0, 4100.0)],
    "NH3": [(0.0, 1e6)],
    "SO2": [(0.0, 1e6)],
}

# isotopologue masses (g/mol) in HITRAN local order
MASSES = {
    "H2O": [18.010565, 20.014811, 19.014780],
    "CO2": [43.989830],
    "CH4": [16.031300],
    "N2O": [44.001062],
    "CO": [27.994915, 28.998270, 29.999161, 28.999130, 31.002516, 30.002485],
    "O2": [31.989830, 33.994076, 32.994045],
    "O3": [47.984745],
    "NH3": [17.026549, 18.023583],
    "SO2": [63.961901, 65.957695],
}

# fundamentals (cm-1) and degeneracies for the harmonic vibrational sum
VIB = {
    "O2": [(1556.4, 1)],
    "CO": [(2143.3, 1)],
    "N2O": [(1284.9, 1), (588.8, 2), (2223.8, 1)],
    "O3": [(1103.1, 1), (700.9, 1), (1042.1, 1)],
    "NH3": [(3336.2, 1), (950.0, 1), (3443.6, 2), (1626.1, 2)],
    "SO2": [(1151.7, 1), (517.7, 1), (1361.8, 1)],
}
ROT_EXP = {"O2": 1.0, "CO": 1.0, "N2O": 1.0, "O3": 1.5, "NH3": 1.5, "SO2": 1.5}
Q_TABLE = {"H2O": "HITRAN2020_Q_H2O_161.txt", "CO2": "HITRAN2020_Q_CO2_626.txt",
           "CH4": "HITRAN2020_Q_CH4_211.txt"}


def _q_table(gas):
    a = np.loadtxt(LINES / Q_TABLE[gas], comments="#")
    return a[:, 0], a[:, 1]


def q_approx(gas, t):
    t = np.asarray(t, dtype=float)
    q = t ** ROT_EXP[gas]
    for w, g in VIB[gas]:
        q = q * (1.0 - np.exp(-C2 * w / t)) ** (-g)
    return q


def q_ratio(gas, t):
    """Q(296 K) / Q(T) for every isotopologue of the gas (list of arrays)."""
    t = np.asarray(t, dtype=float)
    if gas in Q_TABLE:
        tt, qq = _q_table(gas)
        r = np.interp(296.0, tt, qq) / np.interp(t, tt, qq)
    else:
        r = q_approx(gas, 296.0) / q_approx(gas, t)
    return [r for _ in MASSES[gas]]


def read_par(path, numin=-1.0, numax=1e9, mol=None):
    """HITRAN 160-character records -> dict of arrays (iso 0-based)."""
    out = {k: [] for k in ("nu", "s", "gair", "gself", "nair", "dair", "elow", "iso")}
    with open(path, "rb") as f:
        for raw in f:
            line = raw.decode("ascii", "replace")
            if len(line) < 67:
                continue
            nu = float(line[3:15])
            if not (numin <= nu < numax):
                continue
            if mol is not None and int(line[0:2]) != mol:
                continue
            out["nu"].append(nu)
            out["s"].append(float(line[15:25]))
            out["gair"].append(float(line[35:40]))
            out["gself"].append(float(line[40:45]))
            out["elow"].append(float(line[45:55]))
            out["nair"].append(float(line[55:59]))
            out["dair"].append(float(line[59:67]))
            out["iso"].append(int(line[2]) - 1)
    return {k: np.array(v, dtype=float) for k, v in out.items()}


def read_columns_h2o_style(path, numin=-1.0, numax=1e9):
    """Decoded tables: nu S gamma_air gamma_self n_air delta_air E'' (main isotopologue)."""
    a = np.loadtxt(path, comments="#", ndmin=2)
    a = a[(a[:, 0] >= numin) & (a[:, 0] < numax)]
    return {"nu": a[:, 0], "s": a[:, 1], "gair": a[:, 2], "gself": a[:, 3], "nair": a[:, 4],
            "dair": a[:, 5], "elow": a[:, 6], "iso": np.zeros(len(a))}


def read_columns_marfa(path, numin=-1.0, numax=1e9):
    """Decoded tables: mol iso nu S g_air g_self E_low n_air d_air."""
    a = np.loadtxt(path, comments="#", ndmin=2)
    a = a[(a[:, 2] >= numin) & (a[:, 2] < numax)]
    return {"nu": a[:, 2], "s": a[:, 3], "gair": a[:, 4], "gself": a[:, 5], "nair": a[:, 7],
            "dair": a[:, 8], "elow": a[:, 6], "iso": a[:, 1] - 1}


def _select(lines, mask):
    return {k: v[mask] for k, v in lines.items()}


def _cat(parts):
    out = {k: np.concatenate([p[k] for p in parts]) for k in parts[0]}
    order = np.argsort(out["nu"], kind="stable")
    return {k: v[order] for k, v in out.items()}


def load(gas):
    """The assembled list of one gas, and the spans (cm-1) its files cover."""
    return _cat(load_parts(gas)), SPANS[gas]


def load_parts(gas):
    """The lines of one gas file by file, each cut to the span it is used in."""
    L = LINES
    if gas == "H2O":
        parts = [read_par(L / "HITRAN_H2O_2000-3333cm.par", 0, 3333.2, mol=1),
                 read_par(L / "HITRAN_H2O_iso1_3333-5000cm.par", 3333.2, 5000.0, mol=1),
                 read_par(L / "HITRAN_H2O_iso1_4545-5405cm.par", 5000.0, H2O_JOIN_LO, mol=1),
                 read_columns_marfa(L / "HITRAN2020_H2O_5400-5560cm_S1e-27.txt", H2O_JOIN_LO, H2O_JOIN_HI),
                 read_columns_h2o_style(L / "HITRAN2020_H2O_161_5555-11109cm_S1e-26.txt"),
                 read_columns_h2o_style(L / "HITRAN2020_H2O_161_11109-12500cm_S1e-26.txt"),
                 read_columns_h2o_style(L / "HITRAN2020_H2O_161_12500-25225cm_S1e-26.txt")]
    elif gas == "CO2":
        parts = [read_par(L / "HITRAN_CO2_iso1_4000-5000cm.par", 0, 5000.0, mol=2),
                 read_par(L / "HITRAN_CO2_FRAGMENT_4950-5050cm.par", 5000.0, CO2_JOIN, mol=2)]
        parts += [read_columns_marfa(L / name, CO2_JOIN, 5160.0) for name in CO2_5099_BAND]
        parts += [read_columns_h2o_style(L / "HITRAN2020_CO2_626_5555-9647cm_S1e-26.txt")]
    elif gas == "CH4":
        parts = [read_par(L / "HITRAN_CH4_iso1_2833-3246cm.par", mol=6),
                 read_columns_h2o_style(L / "HITRAN2020_CH4_211_5555-10338cm_S1e-24.txt")]
    elif gas == "N2O":
        parts = [read_par(L / "HITRAN_N2O_2000-3200cm.par", mol=4),
                 read_par(L / "HITRAN_N2O_3333-7797cm.par", mol=4)]
    elif gas == "CO":
        parts = [read_par(L / "HITRAN2012_05_CO.par", mol=5)]
    elif gas == "O2":
        old = read_par(L / "HITRAN2012_07_O2.par", mol=7)
        new16 = read_par(L / "HITRAN2020_O2_iso1_12847-14558cm.par", mol=7)
        minor = read_par(L / "HITRAN2016_O2_Aband_12847-13339cm_3iso.par", mol=7)
        if np.any(new16["iso"] != 0):
            raise ValueError("O2: the HITRAN2020 A- and B-band list holds more than 16O2")
        minor = _select(minor, minor["iso"] != 0)
        lo, hi = O2_VISIBLE
        in_new = (old["nu"] >= lo) & (old["nu"] <= hi)
        in_minor = (old["nu"] >= lo) & (old["nu"] <= O2_A_MINOR_HI) & (old["iso"] != 0)
        keep = ~((in_new & (old["iso"] == 0)) | in_minor)
        parts = [_select(old, keep), new16, minor]
    elif gas == "O3":
        parts = [read_par(L / "HITRAN_O3_iso1_3400-4100cm.par", mol=3)]
    elif gas == "NH3":
        parts = [read_columns_marfa(L / "HITRAN2020_11_NH3_from2400cm.txt")]
    elif gas == "SO2":
        parts = [read_columns_marfa(L / "HITRAN2016_09_SO2_from2400cm.txt")]
    else:
        raise KeyError(gas)
    for p in parts:
        if np.any(p["iso"] >= len(MASSES[gas])) or np.any(p["iso"] < 0):
            raise ValueError(f"{gas}: unexpected isotopologue")
    return [p for p in parts if p["nu"].size]


def write_binary(lines, path, numin, numax):
    sel = (lines["nu"] >= numin) & (lines["nu"] <= numax)
    rec = np.column_stack([lines[k][sel] for k in ("nu", "s", "gair", "gself", "nair", "dair", "elow", "iso")])
    with open(path, "wb") as f:
        np.array([rec.shape[0]], dtype=np.int64).tofile(f)
        np.ascontiguousarray(rec, dtype=np.float64).tofile(f)
    return rec.shape[0]
