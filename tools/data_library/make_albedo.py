#!/usr/bin/python3
"""Ground reflectance files: ALBEDO.DAT, the 36 material files and the alternates.

Layout: no header line; one row per measured wavelength, wavelength in
micrometres and reflectance 0-1, ascending, at most 2002 rows.

Conversion, per source family:
  ECOSTRESS v1.0 (JPL; JHU and UCSB spectra): `Key: value` header, blank
    line, then wavelength (um) and reflectance in percent; JHU soil and rock
    spectra run in descending wavelength.  Percent -> fraction.
  USGS splib07a: a title line, then one reflectance per line (fraction); the
    wavelengths come from the instrument's axis file (Beckman, ASD, AVIRIS).
    Deleted channels (-1.23e34) are dropped; the AVIRIS axis overlaps where
    its spectrometers meet, so rows are sorted.
Then, for every file: rows outside 0.28-4.0 um are cut (the model's span);
rows with a reflectance outside 0-1 are dropped as bad bands; repeated
wavelengths are averaged; where more than 2002 rows remain (1 nm
spectrometers, 0.35-2.5 um) the rows up to 1.7 um are kept as measured and
those above are averaged over the model's 5 nm intervals (the grid steps by
5 nm there), each mean placed at the mean wavelength of its rows.  Nothing is added beyond the measured range: the model holds
the first and last reflectance outside it.
"""
import sys
from pathlib import Path

import numpy as np

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
from common.sources import SOURCES    # noqa: E402
from common.records import Log, fmt_f, write_records   # noqa: E402

SRC = SOURCES / "albedo"
DATA = TOOLS.parent / "data"
SPAN_UM = (0.28, 4.0)
MAX_ROWS = 2002
KEEP_NATIVE_UP_TO_UM = 1.7
FILL = -1.0e30
USGS_AXES = {
    "BECK": "splib07a_Wavelengths_BECK_Beckman_0.2-3.0_microns.txt",
    "ASD": "splib07a_Wavelengths_ASD_0.35-2.5_microns_2151_ch.txt",
    "AVIRIS": "splib07a_Wavelengths_AVIRIS_1996_0.37-2.5_microns.txt",
}

# code, file written, staged source, relation of the sample to the material
MATERIALS = [
    (0, "ALBEDO.DAT", "USER_DEFINED.txt", "generic example (areal mix 0.9 playa soil + 0.1 green grass)"),
    (3, "SNOW.DAT", "FRESH_SNOW.txt", "stand-in: the fine-snow spectrum (24 um grains; modelled below 2.08 um)"),
    (4, "NEVE.DAT", "MOUNTAIN_NEVE.txt", "stand-in: coarse granular snow (178 um; modelled below 2.08 um)"),
    (5, "BASALT.DAT", "BASALT_ROCK.txt", "weathered basalt"),
    (6, "DRY_SAND.DAT", "DRY_SAND.txt", "quartz sand (Ottawa)"),
    (7, "WITESAND.DAT", "WHITE_SANDS.txt", "White Sands gypsum dune sand"),
    (8, "SOIL.DAT", "SOIL.txt", "grayish brown loam (generic soil)"),
    (9, "DRYCLAY.DAT", "DRY_CLAY_SOIL.txt", "gray silty clay, lab-dry"),
    (10, "WETCLAY.DAT", "WET_CLAY_SOIL.txt", "stand-in: wet natural sand (no wet clay measured)"),
    (11, "ALFALFA.DAT", "ALFALFA.txt", "stand-in: leafy spurge and grass canopy (no alfalfa measured)"),
    (12, "GRASS.DAT", "GRASS.txt", "green lawn grass"),
    (13, "RYEGRASS.DAT", "RYE_GRASS.txt", "green rye grass sod"),
    (14, "MEADOW1.DAT", "ALPINE_MEADOW.txt", "montane fescue-wheatgrass grassland (airborne)"),
    (15, "MEADOW2.DAT", "LUSH_MEADOW.txt", "sedge marsh meadow (airborne)"),
    (16, "WHEAT.DAT", "WHEAT.txt", "stand-in: wild oat leaves (no wheat measured)"),
    (17, "PINETREE.DAT", "PONDEROSA_PINE_TREE.txt", "ponderosa pine needles (needle level)"),
    (18, "CONCRETE.DAT", "CONCRETE.txt", "weathered runway concrete"),
    (19, "BlckLoam.dat", "BLACK_LOAM.txt", "black loam"),
    (20, "BrwnLoam.dat", "BROWN_SANDY_LOAM.txt", "brown sandy loam"),
    (21, "BrwnSand.dat", "BROWN_LOAMY_FINE_SAND.txt", "brown loamy fine sand"),
    (22, "Conifers.dat", "CONIFER_TREES.txt", "conifer needle piles"),
    (23, "DarkLoam.dat", "BROWN_SILT_LOAM.txt", "brown silty loam"),
    (24, "DarkSand.dat", "BROWN_LOAMY_SAND.txt", "brown to dark brown loamy sand"),
    (25, "Decidous.dat", "DECIDUOUS_TREES.txt", "deciduous leaf piles"),
    (26, "DryGrass.dat", "DRY_GRASS.txt", "dry grass sod"),
    (27, "DuneSand.dat", "WHITE_DUNE_SAND.txt", "White Sands gypsum dune sand (same sample as code 7)"),
    (28, "FineSnow.dat", "FINE_SNOW.txt", "fine snow (modelled below 2.08 um)"),
    (29, "GrnGrass.dat", "GREEN_GRASS.txt", "green rye grass sod (same sample as code 13)"),
    (30, "GrnlSnow.dat", "GRANULAR_SNOW.txt", "medium granular snow (modelled below 2.08 um)"),
    (31, "LiteClay.dat", "LIGHT_BROWN_CLAY.txt", "light yellowish brown clay"),
    (32, "LiteLoam.dat", "LIGHT_BROWN_LOAM.txt", "light yellowish brown gravelly loam"),
    (33, "LiteSand.dat", "LIGHT_BROWN_LOAMY_SAND.txt", "light yellowish brown loamy sand"),
    (34, "PaleLoam.dat", "PALE_BROWN_LOAM.txt", "pale brown silty loam"),
    (35, "SeaWater.dat", "SEA_WATER.txt", "open-ocean sea water"),
    (36, "SolidIce.dat", "SOLID_ICE.txt", "smooth solid ice (modelled below 2.08 um)"),
    (37, "Dry_Soil.dat", "DRY_SOIL.txt", "arid gravelly silt loam"),
    (38, "LiteSoil.dat", "alternates/LIGHT_SANDY_SOIL__usgs_Stonewall_Playa_CU93-52A_BECKa.txt",
     "light-coloured quartz-rich desert soil (Stonewall Playa, Nevada)"),
]

# spectra kept in the library for a user-defined ground (copy one to ALBEDO.DAT); the program
# reads none of them.  (code it stood for, file written, staged source, relation)
ALTERNATES = [
    (38, "LiteSoil_beach_sand.dat", "LIGHT_SANDY_SOIL.txt",
     "dry beach sand (light sandy sediment): material 38 before the desert soil"),
]

# wavelengths (um) at which the log quotes the reflectance of the light sandy soil and its alternates
QUOTED_UM = (0.40, 0.55, 1.0, 1.6, 2.2)


def read_ecostress(path):
    meta = {}
    rows = []
    in_data = False
    for raw in path.read_text(encoding="latin-1").splitlines():
        line = raw.strip()
        if not in_data:
            if not line:
                in_data = True
            elif ":" in line:
                k, v = line.split(":", 1)
                meta[k.strip()] = v.strip()
            continue
        if line:
            a, b = line.split()[:2]
            rows.append((float(a), float(b)))
    d = np.array(rows)
    assert int(meta["Number of X Values"]) == d.shape[0], path.name
    assert "percent" in meta["Y Units"].lower()
    return d[:, 0], d[:, 1] / 100.0, meta


def read_usgs(path):
    lines = path.read_text().splitlines()
    title = lines[0].strip()
    inst = next(k for k in USGS_AXES if f" {k}" in title)
    axis = np.loadtxt(SRC / "usgs_wavelengths" / USGS_AXES[inst], skiprows=1)
    vals = np.array([float(x) for x in lines[1:] if x.strip()])
    assert vals.size == axis.size, path.name
    keep = vals > FILL
    return axis[keep], vals[keep], {"Name": title, "instrument": inst, "deleted": int((~keep).sum())}


def condition(x, y):
    """Cut to the model's span, drop bad values, sort, merge repeats, limit rows."""
    notes = []
    sel = (x >= SPAN_UM[0]) & (x <= SPAN_UM[1])
    x, y = x[sel], y[sel]
    bad = (y < 0) | (y > 1)
    if bad.any():
        notes.append(f"{int(bad.sum())} rows outside 0-1 dropped "
                     f"({x[bad].min():.4f}-{x[bad].max():.4f} um)")
        x, y = x[~bad], y[~bad]
    order = np.argsort(x, kind="stable")
    x, y = x[order], y[order]
    ux, inv = np.unique(np.round(x, 6), return_inverse=True)
    if ux.size < x.size:
        notes.append(f"{x.size - ux.size} repeated wavelengths averaged")
        y = np.bincount(inv, weights=y) / np.bincount(inv)
        x = ux
    if x.size > MAX_ROWS:
        low = x <= KEEP_NATIVE_UP_TO_UM + 1e-9
        centres = np.arange(1705, 4001, 5) / 1000.0
        hx, hy = [], []
        for c in centres:
            k = (~low) & (x > c - 0.0025) & (x <= c + 0.0025)
            if k.any():
                hx.append(x[k].mean())      # the interval centre when the rows fill it
                hy.append(y[k].mean())
        notes.append(f"{x.size} rows: native to {KEEP_NATIVE_UP_TO_UM} um, {len(hx)} 5-nm means above "
                     f"(from {int((~low).sum())} rows)")
        x = np.concatenate([x[low], hx])
        y = np.concatenate([y[low], hy])
    return x, y, notes


def quoted_reflectance(x, y):
    """Reflectance at QUOTED_UM, straight lines between rows, held beyond the first and last."""
    return np.interp(QUOTED_UM, x, y)


def main():
    log = Log(TOOLS / "data_library" / "logs" / "albedo.log", "Ground reflectance files")
    log(" code file            rows  span (um)       refl. min-max   source sample")
    summary = []
    for code, out, src, relation in MATERIALS + ALTERNATES:
        path = SRC / src
        head = path.read_text(encoding="latin-1").lstrip()[:9]
        if head.startswith("splib07a"):
            x, y, meta = read_usgs(path)
            family = f"USGS splib07a {meta['instrument']}"
            sample = meta["Name"].split(":", 1)[1].strip()
            extra = [f"{meta['deleted']} deleted channels dropped"] if meta["deleted"] else []
        else:
            x, y, meta = read_ecostress(path)
            owner = meta.get("Owner", "")
            owner = "JHU" if ("Hopkins" in owner or owner == "JHU") else (
                "NPIC via JHU" if "Photographic" in owner else owner)
            family = "ECOSTRESS " + owner
            sample = f"{meta['Name']} ({meta.get('Sample No.', '')})"
            extra = []
        x, y, notes = condition(x, y)
        assert x.size <= MAX_ROWS and np.all(np.diff(x) > 0)
        lines = [f"{fmt_f(a, 6)} {fmt_f(b, 6)}" for a, b in zip(x, y)]
        assert all(float(l.split()[0]) > float(m.split()[0]) for l, m in zip(lines[1:], lines[:-1]))
        write_records(DATA / out, lines, header_lines=0)
        log(f" {code:4d} {out:14s} {x.size:5d}  {x[0]:.4f}-{x[-1]:.4f}  {y.min():.4f}-{y.max():.4f}   "
            f"{family}: {sample}")
        for n in extra + notes:
            log(f"        {n}")
        if code == 38:
            log("        reflectance at " + ", ".join(f"{1000 * u:.0f}" for u in QUOTED_UM) + " nm: " +
                ", ".join(f"{v:.3f}" for v in quoted_reflectance(x, y)))
        summary.append((code, out, src, family, sample, relation, x.size, x[0], x[-1], y.min(), y.max()))
    log(f"{len(MATERIALS)} files written, and {len(ALTERNATES)} alternate")
    log.close()
    return summary


if __name__ == "__main__":
    main()
