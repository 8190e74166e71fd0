#!/usr/bin/python3
"""Checks every file of the data library this folder generates.

Format (what a strict free-format reader needs): plain ASCII, LF or CR LF
line ends, no tabs, no blank or trailing-blank lines, numbers only where
numbers are read (sign, digits, point, exponent letter E), no NaN or Inf.

Content:
  spectra      record 1 a quoted text of at most 64 characters, record 2 the
               solar constant, then exactly the 2002 grid wavelengths (tenths
               of a nm) with positive irradiances; energy: the grid sum over
               the span a source covers against a plain trapezoid integral
               of the staged source rows (within 0.1 %), and the 280-4000 nm
               share of record 2 (within the 98.0-99.2 % of real spectra)
  photopic     one header line, exactly 421 records at 380.0, 380.5 ... 400,
               401 ... 780 nm, values 0-1, V(555) = 1
  gas files    one header line, then a record for every grid wavelength of
               the window and no other, written so that single precision
               reads it as the spectrum's tenths / 10, strictly increasing,
               the expected number of fields; cross sections >= 0 and the
               temperature forms non-negative and pole-free over 180-320 K
  albedo       no header, two numbers per row, at most 2002 rows, strictly
               ascending wavelengths within 0.28-4.0 um, reflectance 0-1

Exit status 0 when everything passes; the summary goes to the log.
"""
import re
import sys
from pathlib import Path

import numpy as np

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
sys.path.insert(0, str(TOOLS / "data_library"))
from common import grid                      # noqa: E402
from common.sources import SOURCES    # noqa: E402
from common.records import Log               # noqa: E402
import make_albedo                           # noqa: E402  (material table only)

DATA = TOOLS.parent / "data"
SOLAR = SOURCES / "solar"
NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$")
T_CHECK = np.arange(180.0, 320.1, 1.0)

# file: (window low, window high, fields after the wavelength)
GASES = {
    "Abs_O3UV.dat": (None, 1091.0, 3),
    "Abs_NO2.dat": (None, 926.0, 2),
    "Abs_NO3.dat": (400.0, 703.0, 2),
    "Abs_SO2U.dat": (None, 420.0, 2),
    "Abs_CH2O.dat": (None, 400.0, 2),
    "Abs_HNO3.dat": (None, 350.0, 2),
    "Abs_HNO2.dat": (300.5, 396.5, 1),
    "Abs_BrO.dat": (296.5, 384.5, 1),
    "Abs_ClNO.dat": (None, 432.0, 3),
    "Abs_O4.dat": (None, 1593.0, 1),
}
LINEAR_TREF = {"Abs_NO2.dat": 220.0, "Abs_NO3.dat": 230.0, "Abs_SO2U.dat": 213.0, "Abs_CH2O.dat": 293.0}

# Staged source of each spectrum: file, unit factor to W m-2 nm-1, wavelength factor to nm.
SPECTRUM_SOURCES = {
    1: ("tsis1_hsrs_v2_fse_1nm_bins.txt", 1.0, 1.0),
    2: ("E490_00a_AM0.txt", 1e-3, 1e3),
    3: ("wehrli85.txt", 1.0, 1.0),
    4: ("kurudz_0.1nm.dat", 1e-3, 1.0),
    5: ("solar_iss_meftah2018.txt", 1.0, 1.0),
    6: ("thuillier2003_1nm.txt", 1.0, 1.0),
    7: ("whi2008_quiet_sun_0.1nm.txt", 1.0, 1.0),
}


class Checker:
    def __init__(self, log):
        self.log = log
        self.failures = []
        self.files = 0
        self.records = 0

    def fail(self, name, text):
        self.failures.append(f"{name}: {text}")

    def read_lines(self, path):
        """Lines of a file after the format rules that apply to every file."""
        raw = path.read_bytes()
        name = path.name
        try:
            raw.decode("ascii")
        except UnicodeDecodeError:
            self.fail(name, "not plain ASCII")
        if b"\t" in raw:
            self.fail(name, "tab character")
        text = raw.decode("ascii", "replace")
        if not text.endswith("\n"):
            self.fail(name, "last line without line end")
        lines = text.replace("\r\n", "\n").split("\n")[:-1]
        if "\r" in "".join(lines):
            self.fail(name, "bare carriage return")
        for k, line in enumerate(lines, 1):
            if line.strip() == "":
                self.fail(name, f"blank line {k}")
            elif line != line.rstrip() or line != line.lstrip():
                self.fail(name, f"leading or trailing blanks on line {k}")
        self.files += 1
        return lines

    def numbers(self, name, lines, first, fields):
        rows = []
        for k, line in enumerate(lines[first:], first + 1):
            tok = line.split()
            if len(tok) != fields:
                self.fail(name, f"line {k}: {len(tok)} values, expected {fields}")
                continue
            if not all(NUMBER.match(t) for t in tok):
                self.fail(name, f"line {k}: not a plain number: {line!r}")
                continue
            rows.append([float(t) for t in tok])
        self.records += len(rows)
        return np.array(rows), lines[first:]

    def header(self, name, line):
        if not line or line[0] in "'\",/ ":
            self.fail(name, f"header line starts with {line[:1]!r}")

    # ------------------------------------------------------------ spectra
    def spectra(self):
        tenths = grid.wavelengths_tenths()
        edges = grid.bin_edges_nm()
        widths = np.diff(edges)
        w_run = widths.copy()
        w_run[0] *= 0.5
        w_run[-1] *= 0.5
        self.log("spectra: grid sum over the source's own span vs trapezoid of the staged rows; 280-4000 nm share")
        for n in range(1, 8):
            name = f"Spctrm_{n}.dat"
            lines = self.read_lines(DATA / name)
            t = lines[0]
            if not (len(t) >= 2 and t[0] == "'" and t[-1] == "'" and "'" not in t[1:-1] and len(t) - 2 <= 64):
                self.fail(name, "record 1 is not one quoted text of at most 64 characters")
            tsi = float(lines[1])
            d, _ = self.numbers(name, lines, 2, 2)
            if d.shape[0] != 2002 or not np.array_equal(d[:, 0], tenths):
                self.fail(name, "wavelengths are not the 2002 grid points")
                continue
            if not lines[2].split()[0].isdigit():
                self.fail(name, "wavelength not written as a whole number")
            e = d[:, 1]
            if np.any(e <= 0):
                self.fail(name, "non-positive irradiance")
            src, fe, fl = SPECTRUM_SOURCES[n]
            s = np.loadtxt(SOLAR / src, comments="#", usecols=(0, 1))
            x, y = s[:, 0] * fl, s[:, 1] * fe
            # bins entirely inside the source rows
            inside = (edges[:-1] >= x[0]) & (edges[1:] <= x[-1])
            a, b = edges[:-1][inside][0], edges[1:][inside][-1]
            k = (x > a) & (x < b)
            xs = np.concatenate(([a], x[k], [b]))
            ref = np.trapz(np.interp(xs, x, y), xs)
            got = float(np.sum(widths[inside] * e[inside]))
            diff = 100 * (got / ref - 1)
            share = 100 * float(np.sum(w_run * e)) / tsi
            self.log(f"  {name}: {a:7.2f}-{b:7.2f} nm grid {got:9.3f} trapezoid {ref:9.3f} W/m2 ({diff:+.4f} %); "
                     f"280-4000 nm = {share:.2f} % of record 2 ({tsi:.2f} W/m2)")
            if abs(diff) > 0.1:
                self.fail(name, f"energy check {diff:+.3f} %")
            if not 98.0 <= share <= 99.2:
                self.fail(name, f"280-4000 nm share {share:.2f} % of record 2 is implausible")

    # ------------------------------------------------------------ photopic
    def photopic(self):
        lam = np.array([380.0 + 0.5 * i for i in range(41)] + list(range(401, 781)), float)
        for name in ("VLambda.dat", "VMLambda.dat"):
            lines = self.read_lines(DATA / name)
            self.header(name, lines[0])
            d, _ = self.numbers(name, lines, 1, 2)
            if d.shape[0] != 421 or not np.array_equal(d[:, 0], lam):
                self.fail(name, f"{d.shape[0]} records, not the 421 illuminance wavelengths")
                continue
            if np.any(d[:, 1] < 0) or np.any(d[:, 1] > 1):
                self.fail(name, "value outside 0-1")
            if d[d[:, 0] == 555.0, 1][0] != 1.0:
                self.fail(name, "value at 555 nm is not 1")
            self.log(f"  {name}: 421 records, max {d[:, 1].max()} at {d[np.argmax(d[:, 1]), 0]} nm")

    # ------------------------------------------------------------ gases
    def gases(self):
        lam_all = grid.wavelengths_nm()
        spectrum_f32 = (grid.wavelengths_tenths().astype(np.float32) / np.float32(10)).astype(np.float32)
        for name, (lo, hi, nf) in GASES.items():
            lines = self.read_lines(DATA / name)
            self.header(name, lines[0])
            d, body = self.numbers(name, lines, 1, nf + 1)
            sel = (lam_all >= (lo if lo is not None else -1)) & (lam_all <= hi)
            expected = [grid.format_wavelength_nm(l) for l in lam_all[sel]]
            got = [b.split()[0] for b in body]
            if got != expected:
                missing = sorted(set(expected) - set(got), key=float)
                extra = sorted(set(got) - set(expected), key=float)
                self.fail(name, f"window records differ: missing {missing[:5]}, extra {extra[:5]}")
                continue
            f32 = np.array([np.float32(g) for g in got])
            if not np.array_equal(f32, spectrum_f32[sel]):
                self.fail(name, "a wavelength does not read as the spectrum's tenths / 10 in single precision")
            if np.any(np.diff(d[:, 0]) <= 0):
                self.fail(name, "wavelengths do not increase")
            self.values(name, d)
            self.log(f"  {name}: {d.shape[0]} records {d[0, 0]}-{d[-1, 0]} nm, {nf} field(s) after the wavelength")

    def values(self, name, d):
        lam = d[:, 0]
        if name == "Abs_O3UV.dat":
            a, b, c = d[:, 1], d[:, 2], d[:, 3]
            t0 = np.where(lam < 345.0, 228.0, 223.0)
            r = 1.0 - T_CHECK[None, :] / t0[:, None]
            den = 1 + c[:, None] * r
            num = 1 + b[:, None] * r
            if np.any(a < 0) or np.any(den <= 0) or np.any(num < 0):
                self.fail(name, "sigma(T) negative or with a pole for 180-320 K")
            zero = lam[a == 0]
            if zero.size and zero.min() < 1000:
                self.fail(name, f"zero ozone cross section at {zero.min()} nm (only the far Wulf tail may be 0)")
        elif name in LINEAR_TREF:
            s, c = d[:, 1], d[:, 2]
            sig = s[:, None] + c[:, None] * (T_CHECK[None, 20:] - LINEAR_TREF[name])   # 200-320 K
            if np.any(s < 0) or np.any(sig < -1e-30):
                self.fail(name, "negative cross section for 200-320 K")
        elif name == "Abs_HNO3.dat":
            if np.any(d[:, 1] <= 0) or np.any(d[:, 2] < 0) or np.any(d[:, 2] > 20):
                self.fail(name, "sigma not positive or b outside 0-20 (b = 1000 B, B per K)")
            if not 1.0 < d[lam == 300.0, 1][0] < 10.0:
                self.fail(name, "sigma(300 nm) not in units of 1e-21 cm2")
        elif name == "Abs_ClNO.dat":
            s, a1, a2 = d[:, 1], d[:, 2], d[:, 3]
            dt = T_CHECK[None, :] - 296.0
            if np.any(s <= 0) or np.any(1 + a1[:, None] * dt + a2[:, None] * dt * dt <= 0):
                self.fail(name, "sigma(T) not positive for 180-320 K")
        else:                                   # HNO2, BrO, O4
            if np.any(d[:, 1] < 0):
                self.fail(name, "negative cross section")
        if name == "Abs_O4.dat" and not 1.0 < d[lam == 477.0, 1][0] < 20.0:
            self.fail(name, "O4 not in units of 1e-46 cm5 per molecule^2")

    # ------------------------------------------------------------ albedo
    def albedo(self):
        for code, out, _, _ in make_albedo.MATERIALS + make_albedo.ALTERNATES:
            lines = self.read_lines(DATA / out)
            d, _ = self.numbers(out, lines, 0, 2)
            if d.shape[0] == 0 or d.shape[0] > 2002:
                self.fail(out, f"{d.shape[0]} rows")
                continue
            if np.any(np.diff(d[:, 0]) <= 0):
                self.fail(out, "wavelengths not strictly ascending")
            if d[0, 0] < 0.28 or d[-1, 0] > 4.0:
                self.fail(out, "wavelength outside 0.28-4.0 um (micrometres expected)")
            if np.any(d[:, 1] < 0) or np.any(d[:, 1] > 1):
                self.fail(out, "reflectance outside 0-1")
        self.log(f"  albedo: {len(make_albedo.MATERIALS) + len(make_albedo.ALTERNATES)} files "
                 f"(ALBEDO.DAT, 36 materials, {len(make_albedo.ALTERNATES)} alternate)")


def main():
    log = Log(TOOLS / "data_library" / "logs" / "check_library.log", "Data library check")
    ck = Checker(log)
    ck.spectra()
    log("photopic:")
    ck.photopic()
    log("gas files:")
    ck.gases()
    ck.albedo()
    log("")
    if ck.failures:
        for f in ck.failures:
            log("FAIL " + f)
    log(f"summary: {ck.files} files, {ck.records} records, {len(ck.failures)} failures")
    log.close()
    return 1 if ck.failures else 0


if __name__ == "__main__":
    sys.exit(main())
