#!/usr/bin/python3
"""Photopic response files VLambda.dat (CIE 1924 V) and VMLambda.dat (CIE 1988 VM).

Layout: one header line, then 421 records (wavelength nm, response) at
380.0, 380.5 ... 400.0 nm and 401 ... 780 nm.  The illuminance sums use the
values without an integration weight, one record per grid wavelength, so the
half-nanometre points 380.5 ... 399.5 are linear interpolations between the
tabulated whole nanometres (the interpolation CIE names for its own table).
"""
import sys
from pathlib import Path

import numpy as np

TOOLS = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(TOOLS))
from common.grid import format_wavelength_nm      # noqa: E402
from common.sources import SOURCES as STAGED    # noqa: E402
from common.records import Log, check_header, fmt_e, write_records   # noqa: E402

SOURCES = STAGED / "photopic"
DATA = TOOLS.parent / "data"

# VM(397 nm) in the source reads 0.0018776.  The ratio of neighbouring values
# falls smoothly from 1.152 at 388 nm to 1.112 at 401 nm except around 397 nm
# (396->397: 1.072, 397->398: 1.186), and log-polynomial fits through
# 390-404 nm without 397 give 0.001977-0.001978.  Changing one digit,
# 0.0018776 -> 0.0019776, restores the smooth run (ratios 1.1295 and 1.1263,
# between 1.1327 and 1.1229 of the neighbours): a transcription slip.
VM_397_SOURCE = 0.0018776
VM_397_CORRECTED = 0.0019776


def model_wavelengths():
    lam = [380.0 + 0.5 * i for i in range(41)] + [float(l) for l in range(401, 781)]
    assert len(lam) == 421
    return np.array(lam)


def smooth_estimate_397(x, y):
    """Independent estimate of VM(397) from its neighbours (log-cubic fit)."""
    m = (x >= 390) & (x <= 404) & (x != 397)
    p = np.polyfit(x[m], np.log(y[m]), 3)
    return float(np.exp(np.polyval(p, 397.0)))


def write(name, header, x, y, log):
    lam = model_wavelengths()
    v = np.interp(lam, x, y)
    assert x[0] <= 380 and x[-1] >= 780
    lines = [check_header(header)] + [f"{format_wavelength_nm(l)} {fmt_e(val, 8)}" for l, val in zip(lam, v)]
    write_records(DATA / name, lines)
    i555 = int(np.where(lam == 555.0)[0][0])
    log(f"{name}: {len(lines) - 1} records, {lam[0]}-{lam[-1]} nm; value at 555 nm {v[i555]:.8g}; "
        f"max {v.max():.8g} at {lam[np.argmax(v)]} nm; 380.5 nm {v[1]:.6g}, 399.5 nm {v[39]:.6g}")
    # Sum at 1 nm steps over 380-780 nm, the luminous efficacy of an equal-energy
    # spectrum per 683 lm/W (CIE: about 106.86 for 360-830 nm).
    whole = (lam == np.round(lam))
    log(f"  sum over whole nm 380-780: {v[whole].sum():.6f}")
    return v


def main():
    log = Log(TOOLS / "data_library" / "logs" / "photopic.log", "Photopic response files")

    cie = np.loadtxt(SOURCES / "CIE_sle_photopic.csv", delimiter=",")
    xs, ys = cie[:, 0], cie[:, 1]
    log(f"CIE_sle_photopic.csv: {xs.size} rows {xs[0]:.0f}-{xs[-1]:.0f} nm, sum {ys.sum():.13g} "
        f"(CIE metadata: 106.8569171011719), wavelength sum {xs.sum():.0f} (metadata 280245)")
    write("VLambda.dat",
          "VLambda CIE 1924 photopic luminous efficiency V(lambda) from CIE 018:2019 Table 1 "
          "(dataset doi:10.25039/CIE.DS.dktna2s3) licence CC BY-SA 4.0 - derived: 380-400 nm half-nm "
          "values linearly interpolated",
          xs, ys, log)

    vm = np.loadtxt(SOURCES / "CIE1988_VM_JuddVos_2deg_1nm.txt", comments="#")
    xm, ym = vm[:, 0], vm[:, 1].copy()
    i397 = int(np.where(xm == 397)[0][0])
    assert ym[i397] == VM_397_SOURCE
    est = smooth_estimate_397(xm, ym)
    ym[i397] = VM_397_CORRECTED
    log(f"CIE1988_VM_JuddVos_2deg_1nm.txt: {xm.size} rows {xm[0]:.0f}-{xm[-1]:.0f} nm")
    log(f"  VM(397): source {VM_397_SOURCE}, smooth estimate from 390-404 nm {est:.7f}, "
        f"written {VM_397_CORRECTED} ({100 * (VM_397_CORRECTED / est - 1):+.3f} % from the estimate)")
    ratios = ym[i397 - 3:i397 + 4] / ym[i397 - 4:i397 + 3]
    log("  neighbour ratios 394-400 nm after the correction: " + " ".join(f"{r:.4f}" for r in ratios))
    write("VMLambda.dat",
          "VMLambda CIE 1988 modified photopic luminous efficiency VM(lambda) (Judd-Vos 2-degree; CIE 86-1990) "
          "as tabulated by CVRL - VM(397) corrected from 0.0018776 to 0.0019776 - 380-400 nm half-nm values "
          "linearly interpolated",
          xm, ym, log)
    log.close()


if __name__ == "__main__":
    main()
