"""Driver of the line-by-line tool: monochromatic column optical depths.

For one gas, writes the layer file, the binary line list and runs the C++
engine (lbl.cpp) chunk by chunk (NIR_GASES_WORKERS processes at a time, 4 by default).  The
result, cached under cache/, is the optical depth of the vertical column
above each site level on the fine log-uniform grid nu_i = NU_REF exp(i D).

    python3 run_lbl.py [--force] GAS [GAS ...]      (--force: recompute cached chunks)
"""
import concurrent.futures as cf
import subprocess
import sys
import time

import numpy as np

import atmosphere
import linelists
import paths  # noqa: F401  (puts tools/common on the import path)
from paths import CACHE, CUT, D, HERE, K, NU_REF, WORKERS

CHUNK = 250000           # fine points per chunk (a multiple of K)
THRESHOLD = 1e-11        # cm-1: line-layer integrated optical depth below which a line is skipped
CO2_PPMV = 370.0         # reference CO2 mixing ratio (the AFGL profile has 330 ppmv)

# wavenumber span (cm-1) of each gas's file window, with the outer bin edges
WINDOW_NM = {"H2O": (440.0, 4000.0), "O2": (627.0, 1581.0), "CO2": (1036.0, 4000.0),
             "CH4": (1617.0, 4000.0), "CO": (2310.0, 2405.0), "N2O": (1950.0, 4000.0),
             "NH3": (1900.0, 4000.0), "SO2": (3955.0, 4000.0), "O3": (2470.0, 4000.0),
             "N2": (3645.0, 4000.0), "NO": (2645.0, 2745.0)}
SITES_H2O = atmosphere.SITE_RATIOS
# water vapour: the self-broadening partial pressure of the profile times these factors, one run each;
# a path with s times the profile's water takes the lines interpolated between the runs (linear in s,
# as the Lorentz widths are) and times s.  The fitted paths reach s = 0.06-66.
SELF_SCALES = (1.0, 4.0, 16.0, 64.0)


def gas_scale(gas):
    return CO2_PPMV / 330.0 if gas == "CO2" else 1.0


def nu_span(gas):
    """Wavenumber span of the gas window including the outer half bins."""
    import grid
    lam = grid.wavelengths_nm()
    e = grid.bin_edges_nm()
    lo, hi = WINDOW_NM[gas]
    i = np.where((lam >= lo) & (lam <= hi))[0]
    return 1e7 / e[i[-1] + 1], 1e7 / e[i[0]]


def index_of(nu):
    return np.log(nu / NU_REF) / D


def nu_of(i):
    return NU_REF * np.exp(np.asarray(i, dtype=float) * D)


def chunk_bounds(gas):
    a, b = nu_span(gas)
    i0 = int(np.floor(index_of(a) / K)) * K - K
    i1 = int(np.ceil(index_of(b) / K)) * K + K
    bounds = []
    i = (i0 // CHUNK) * CHUNK
    while i < i1:
        bounds.append((max(i, i0), min(i + CHUNK, i1)))
        i += CHUNK
    return i0, i1, bounds


def sites(gas):
    return SITES_H2O if gas == "H2O" else (1.0,)


def self_scales(gas):
    return SELF_SCALES if gas == "H2O" else (1.0,)


def _tag(gas, self_scale):
    return gas if self_scale == 1.0 else f"{gas}_x{self_scale:g}"


def write_layers(gas, layers, path, self_scale=1.0):
    scale = gas_scale(gas)
    qr = linelists.q_ratio(gas, layers.tbar[gas])
    with open(path, "w") as f:
        f.write(f"{layers.n} {len(linelists.MASSES[gas])}\n")
        f.write(" ".join(f"{m:.6f}" for m in linelists.MASSES[gas]) + "\n")
        for l in range(layers.n):
            f.write(f"{layers.pbar[gas][l]:.8e} {layers.tbar[gas][l]:.6f} {layers.col[gas][l] * scale:.8e} "
                    f"{layers.pself[gas][l] * self_scale:.8e} " + " ".join(f"{q[l]:.8e}" for q in qr) + "\n")


def _run(args):
    t0 = time.time()
    r = subprocess.run(args, capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(r.stderr)
    return r.stdout.strip(), time.time() - t0


def build_engine():
    exe = CACHE / "lbl"
    src = HERE / "lbl.cpp"
    if not exe.exists() or exe.stat().st_mtime < src.stat().st_mtime:
        CACHE.mkdir(parents=True, exist_ok=True)
        subprocess.run(["g++", "-O2", "-o", str(exe), str(src)], check=True)
    return exe


def compute(gas, log=print, force=False):
    for x in self_scales(gas):
        i0, i1 = compute_one(gas, x, log, force)
    return i0, i1


def compute_one(gas, self_scale, log, force):
    exe = build_engine()
    layers = atmosphere.Layers()
    lines, spans = linelists.load(gas)
    i0, i1, bounds = chunk_bounds(gas)
    tag = _tag(gas, self_scale)
    lay_path = CACHE / f"layers_{tag}.txt"
    write_layers(gas, layers, lay_path, self_scale)
    levels = [layers.site_level[s] for s in sites(gas)]
    jobs = []
    for a, b in bounds:
        out = CACHE / f"tau_{tag}_{a}.bin"
        na, nb = nu_of(a) - CUT - 1, nu_of(b) + CUT + 1
        lp = CACHE / f"lines_{gas}_{a}.bin"
        n = linelists.write_binary(lines, lp, na, nb)
        if n == 0:
            np.zeros((len(levels), b - a), dtype=np.float32).tofile(out)
            continue
        if out.exists() and not force:
            continue
        jobs.append([str(exe), str(lp), str(lay_path), str(out), str(a), str(b), repr(NU_REF), repr(D),
                     str(K), repr(CUT), "1" if gas == "H2O" else "0", repr(THRESHOLD)] + [str(v) for v in levels])
    t0 = time.time()
    tot_kept = tot_skip = 0.0
    with cf.ThreadPoolExecutor(WORKERS) as ex:
        for (msg, dt), job in zip(ex.map(_run, jobs), jobs):
            f = msg.split()
            tot_kept += float(f[f.index("kept") + 1])
            tot_skip += float(f[f.index("skipped") + 1])
            log(f"  {tag} chunk {job[4]}-{job[5]} ({nu_of(int(job[4])):.1f}-{nu_of(int(job[5])):.1f} cm-1): {msg} [{dt:.0f} s]")
    if jobs:
        log(f"  {tag}: {len(jobs)} chunks in {time.time() - t0:.0f} s; integrated optical depth of the lines kept "
            f"{tot_kept:.4e} cm-1 (all layers), skipped below {THRESHOLD:g}: {tot_skip:.3e} cm-1")
    return i0, i1


def load_tau(gas, site=1.0, self_scale=1.0):
    """(nu, tau) of the column above the site level, on the gas's fine grid (self broadening x self_scale)."""
    i0, i1, bounds = chunk_bounds(gas)
    k = list(sites(gas)).index(site)
    nlev = len(sites(gas))
    parts = []
    for a, b in bounds:
        arr = np.fromfile(CACHE / f"tau_{_tag(gas, self_scale)}_{a}.bin", dtype=np.float32)
        parts.append(arr.reshape(nlev, b - a)[k])
    return nu_of(np.arange(i0, i1)), np.concatenate(parts)


def main(gases, force=False):
    from paths import LOGS
    from records import Log
    LOGS.mkdir(exist_ok=True)
    log = Log(LOGS / "run_lbl.log", "run_lbl.py: monochromatic column optical depths (line-by-line)")
    log(f"grid nu_i = {NU_REF} exp(i {D:g}) cm-1, wings on every {K}th point, cut-off {CUT:g} cm-1 "
        f"(water vapour: pedestal removed), line-layer threshold {THRESHOLD:g} cm-1, CO2 {CO2_PPMV:g} ppmv")
    for g in gases:
        i0, i1 = compute(g, log=log, force=force)
        log(f"{g}: {nu_of(i0):.2f}-{nu_of(i1):.2f} cm-1, {i1 - i0} points, site levels {sites(g)}"
            + (f", self-broadening pressures x {self_scales(g)}" if len(self_scales(g)) > 1 else ""))
    log.close()


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--force"]
    main(args, force="--force" in sys.argv)
