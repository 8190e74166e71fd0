"""Locations shared by the near-infrared gas generators."""
import os
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[1]
SOURCES = REPO.parent / "shared" / "sources"
LINES = SOURCES / "lines"
ATM = SOURCES / "atmospheres"
# the reproducibility script points these elsewhere to rebuild from scratch beside the committed files
CACHE = Path(os.environ.get("NIR_GASES_CACHE", HERE / "cache"))
DATA = Path(os.environ.get("NIR_GASES_OUT", REPO / "data"))
LOGS = Path(os.environ.get("NIR_GASES_LOGS", HERE / "logs"))
# processes of the line-by-line runs, the path sums and the fit (the machines are shared)
WORKERS = int(os.environ.get("NIR_GASES_WORKERS", "4"))

sys.path.insert(0, str(REPO / "tools" / "common"))

# fine wavenumber grid of the line-by-line tool: nu_i = NU_REF exp(i D)
NU_REF = 2470.0
D = 4.0e-7
K = 25            # coarse grid = every K-th fine point
CUT = 25.0        # line cut-off, cm-1
LOSCHMIDT = 2.6867811e19   # molecules cm-3 at 273.15 K, 1013.25 mb (atm-cm conversion)
