#!/usr/bin/env bash
# Rebuilds the near-infrared gas files from ../shared/sources in a scratch
# directory (fresh cache, fresh outputs) and compares them with data/.
#   tools/nir_gases/regenerate.sh [--spot]     about 10 minutes on 4 cores (NIR_GASES_WORKERS; spot checks: +2 min)
# Exit status 0 when every rebuilt file equals the committed one.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
py=/usr/bin/python3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/nir_gases.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export NIR_GASES_CACHE="$scratch/cache" NIR_GASES_OUT="$scratch/data" NIR_GASES_LOGS="$scratch/logs"
mkdir -p "$NIR_GASES_CACHE" "$NIR_GASES_OUT" "$NIR_GASES_LOGS"
cd "$here"
start=$SECONDS
$py run_lbl.py H2O O2 CO2 CH4 N2O NH3 SO2 O3 CO | grep -E 'chunks in'
$py h2o_paths.py | tail -1
$py make_gases.py > /dev/null
$py fit_h2o.py | grep -E 'all points'
$py band_model_ledger.py > /dev/null
$py check_files.py | tail -1
if [[ ${1:-} == --spot ]]; then
    $py spot_checks.py
fi
echo "rebuilt in $((SECONDS - start)) s; comparing with $top/data"
$py - "$NIR_GASES_OUT" "$top/data" <<'PY'
import sys
from pathlib import Path
import numpy as np
new, old = Path(sys.argv[1]), Path(sys.argv[2])
bad = 0
for f in sorted(new.glob("Abs_*.dat")):
    a, b = f.read_bytes(), (old / f.name).read_bytes()
    if a == b:
        print(f"  {f.name}: identical")
        continue
    bad += 1
    x = np.loadtxt(f, skiprows=1, ndmin=2)
    y = np.loadtxt(old / f.name, skiprows=1, ndmin=2)
    if x.shape != y.shape:
        print(f"  {f.name}: DIFFERENT shape {x.shape} vs {y.shape}")
        continue
    d = np.abs(x - y) / np.maximum(np.abs(y), 1e-30)
    print(f"  {f.name}: DIFFERENT, largest relative difference {d.max():.3e} (record {d.max(axis=1).argmax() + 2})")
sys.exit(1 if bad else 0)
PY
