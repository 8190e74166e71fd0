"""Checks the near-infrared gas files of data/.

Per file: plain ASCII with LF line ends, no tabs, one header line that a
free-format read can skip, then exactly one record per grid wavelength of
the file's window (no gap, no extra record, strictly increasing, the text of
each wavelength converting to the same single-precision number as the
spectrum files' tenths / 10), the right number of fields, plain numbers
(exponent letter E, no NaN or infinity), coefficients >= 0.

Abs_H2O.dat in addition: the class, the amount, mass and joint forms are
whole numbers of the documented sets (mass forms 3 and 5 excluded: roots of
m - 1 fail for a mass a hair below 1), and the band model gives a finite
transmittance in [0, 1] on a dense set of paths well beyond the fitted
range (w 0.001-12 cm, optical mass 0.9999-40, pressure ratio 0.3-1.1).

The plan of sources (sources_plan.py) in addition: no grid bin whose
interval lies inside the staged lines of its gas (from the first to the last
line of every staged file, as read) takes the band model alone, apart from
the documented exceptions.

    python3 check_files.py          exit status 0 when everything passes
"""
import re
import sys

import numpy as np

import paths  # noqa: F401  (puts tools/common on the import path)
import grid
import h2o_model
from paths import DATA

STAGED_GAP = 1.0    # cm-1: files of one gas closer than this are one staged span

WINDOWS = {"Abs_O2.dat": (627, 1581), "Abs_N2.dat": (3645, 4000), "Abs_N2O.dat": (1950, 4000),
           "Abs_NO.dat": (2645, 2745), "Abs_CO.dat": (2310, 2405), "Abs_CO2.dat": (1036, 4000),
           "Abs_CH4.dat": (1617, 4000), "Abs_NH3.dat": (1900, 4000), "Abs_SO2I.dat": (3955, 4000),
           "Abs_O3IR.dat": (2470, 4000), "Abs_H2O.dat": (440, 4000)}
NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)([E][+-]?\d+)?$")
WHOLE = re.compile(r"^[+-]?\d+$")
INT_FIELDS = {3: {1, 2, 3, 4, 5}, 4: {0, 1, 2, 6}, 8: {0, 1, 2}, 12: {-1, 0, 1, 2}}   # 1-based field positions


def check_file(name, text):
    """List of problems of one file's text (empty when it passes)."""
    errs = []
    if "\t" in text:
        errs.append("tab character")
    if "\r" in text:
        errs.append("CR line end")
    try:
        text.encode("ascii")
    except UnicodeEncodeError:
        errs.append("non-ASCII")
    lines = text.split("\n")
    if lines[-1] != "":
        errs.append("no final line end")
    lines = lines[:-1] if lines and lines[-1] == "" else lines
    if not lines or not lines[0] or lines[0][0] in "'\",/ ":
        errs.append("header line missing or unsafe for a free-format read")
    lo, hi = WINDOWS[name]
    lam = grid.wavelengths_nm()
    want = lam[(lam >= lo) & (lam <= hi)]
    recs = lines[1:]
    nfield = 17 if name == "Abs_H2O.dat" else 2
    if len(recs) != want.size:
        errs.append(f"{len(recs)} records, the window has {want.size} grid wavelengths")
    vals = []
    for i, r in enumerate(recs):
        tok = r.split(" ")
        if len(tok) != nfield or any(t == "" for t in tok):
            errs.append(f"record {i + 2}: {len(tok)} fields (single blanks expected, {nfield} fields)")
            continue
        for j, t in enumerate(tok):
            if not NUMBER.match(t):
                errs.append(f"record {i + 2}: token {t!r} is not a plain number")
            if nfield == 17 and (j + 1) in INT_FIELDS:
                if not WHOLE.match(t) or int(t) not in INT_FIELDS[j + 1]:
                    errs.append(f"record {i + 2}: field {j + 1} = {t!r} is not an allowed whole number")
        try:
            vals.append([float(t) for t in tok])
        except ValueError:
            pass
    if errs:
        return errs
    a = np.array(vals)
    x = a[:, 0].astype(np.float32)
    if not np.array_equal(x, (np.round(want * 10).astype(np.int64) / np.float32(10)).astype(np.float32)):
        errs.append("wavelengths differ from the grid of the window")
    if np.any(np.diff(a[:, 0]) <= 0):
        errs.append("wavelengths do not increase strictly")
    if not np.all(np.isfinite(a)):
        errs.append("non-finite value")
    if np.any(a[:, 1] < 0):
        errs.append(f"{np.sum(a[:, 1] < 0)} negative coefficients")
    if nfield == 17:
        errs += check_h2o_records(a)
    return errs


def check_h2o_records(a):
    errs = []
    w = np.concatenate([[0.001, 0.01], np.linspace(0.05, 12.0, 60)])
    m = np.concatenate([[0.9999, 1.0], np.linspace(1.001, 40.0, 50)])
    p = np.array([0.3, 0.5, 0.6, 0.8, 1.0, 1.05, 1.1])
    W, M, P = np.meshgrid(w, m, p, indexing="ij")
    for row in a:
        rec = h2o_model.as_record(row[1:])
        if rec["mform"] in (3, 5):
            errs.append(f"{row[0]:.1f} nm: mass form {rec['mform']}")
            continue
        with np.errstate(all="ignore"):
            t1, t2 = h2o_model.optical_depths(rec, W, M, P)
        if not (np.all(np.isfinite(t1)) and np.all(np.isfinite(t2)) and t1.min() >= 0 and t2.min() >= 0):
            errs.append(f"{row[0]:.1f} nm: band model not finite or negative somewhere in the range of use")
    return errs


def staged_extents(gas):
    """Spans (cm-1) from the first to the last staged line of each file used, merged where they meet."""
    import linelists
    ext = sorted((float(p["nu"].min()), float(p["nu"].max())) for p in linelists.load_parts(gas))
    out = [list(ext[0])]
    for a, b in ext[1:]:
        if a <= out[-1][1] + STAGED_GAP:
            out[-1][1] = max(out[-1][1], b)
        else:
            out.append([a, b])
    return [tuple(x) for x in out]


def check_source_plan(plan=None, extents=staged_extents):
    """Problems of the plan of sources: band-model-only bins where lines are staged."""
    import run_lbl
    import sources_plan
    plan = plan or sources_plan
    lam, edges = grid.wavelengths_nm(), grid.bin_edges_nm()
    errs = []
    for gas in plan.COVERAGE:
        lo, hi = run_lbl.WINDOW_NM[gas]
        sel = np.where((lam >= lo) & (lam <= hi))[0]
        e = edges[sel[0]:sel[-1] + 2]
        w, _, _ = plan.band_model_weight(gas, e)
        nu_hi, nu_lo = 1e7 / e[:-1], 1e7 / e[1:]
        inside = np.zeros(w.size, dtype=bool)
        for a, b in extents(gas):
            inside |= (nu_lo >= a) & (nu_hi <= b)
        for a, b, _ in plan.EXCEPTIONS.get(gas, []):
            inside &= ~((nu_hi > a) & (nu_lo < b))
        bad = inside & (w >= 1.0)
        if bad.any():
            errs.append(f"{gas}: {bad.sum()} bins with staged lines taken from the band model "
                        f"({lam[sel][bad][0]:.0f}-{lam[sel][bad][-1]:.0f} nm)")
        if np.any(inside & (w > 2.0 / 3.0 + 1e-12)):
            errs.append(f"{gas}: a bin with staged lines has more than a join's share of the band model")
    return errs


def main():
    ok = True
    errs = check_source_plan()
    print(f"plan of sources: {'ok' if not errs else 'FAIL'}")
    for e in errs:
        print("   ", e)
    ok &= not errs
    for name in WINDOWS:
        path = DATA / name
        if not path.exists():
            print(f"{name}: MISSING")
            ok = False
            continue
        errs = check_file(name, path.read_bytes().decode("latin-1"))
        print(f"{name}: {'ok' if not errs else 'FAIL'}")
        for e in errs[:10]:
            print("   ", e)
        ok &= not errs
    print("all near-infrared gas files pass" if ok else "near-infrared gas files: FAILURES")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
