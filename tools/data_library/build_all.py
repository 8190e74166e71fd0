#!/usr/bin/python3
"""Regenerates the whole data library of this folder from ../shared/sources.

Runs every generator, then the spot checks against independent data, the
library check and the tool tests, one after another; stops at the first
failure.  Usage: /usr/bin/python3 tools/data_library/build_all.py
"""
import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
STEPS = [
    "make_spectra.py",        # Spctrm_1.dat ... Spctrm_7.dat
    "make_photopic.py",       # VLambda.dat, VMLambda.dat
    "make_ozone_uv.py",       # Abs_O3UV.dat
    "make_trace_gases.py",    # Abs_NO2, NO3, SO2U, CH2O, HNO3, HNO2, BrO, ClNO
    "make_o4.py",             # Abs_O4.dat
    "make_albedo.py",         # ALBEDO.DAT and the 36 material files
    "make_manifest.py",       # MANIFEST.sha256: size and SHA-256 of every file
    "spot_checks.py",
    "check_library.py",
    "test_data_tools.py",
]


def main():
    start = time.time()
    for step in STEPS:
        t = time.time()
        run = subprocess.run([sys.executable, str(HERE / step)], capture_output=True, text=True)
        status = "ok" if run.returncode == 0 else f"FAILED ({run.returncode})"
        print(f"{step:22s} {time.time() - t:6.1f} s  {status}")
        if run.returncode != 0:
            print(run.stdout[-3000:], run.stderr[-3000:])
            return 1
    print(f"all steps done in {time.time() - start:.1f} s; logs in {HERE / 'logs'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
