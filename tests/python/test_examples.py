"""The example scripts of examples/python run and write what they say."""
import os
import subprocess
import sys
from pathlib import Path

from conftest import EXAMPLES

SCRIPTS = EXAMPLES / "python"


def run(script, *args, cwd):
    done = subprocess.run([sys.executable, str(SCRIPTS / script), *map(str, args)], cwd=cwd,
                          capture_output=True, text=True, env=dict(os.environ, MPLBACKEND="Agg"), timeout=600)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_reference_spectrum_plots(tmp_path):
    out = run("reference_spectrum.py", tmp_path / "plot.png", cwd=tmp_path)
    assert (tmp_path / "plot.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert "poa_global:  1012.14 W/m2" in out


def test_day_at_golden_writes_its_table(tmp_path):
    out = run("day_at_golden.py", tmp_path / "day.csv", cwd=tmp_path)
    lines = (tmp_path / "day.csv").read_text().splitlines()
    assert len(lines) == 16 and lines[0].startswith(",ghi,dni,dhi")
    assert "uv_index" in out


def test_sites_on_dask_write_one_file_per_site(tmp_path):
    out = run("sites_on_dask.py", tmp_path / "sites", cwd=tmp_path)
    assert sorted(p.name for p in (tmp_path / "sites").iterdir()) == ["golden.nc", "jungfraujoch.nc", "tabernas.nc"]
    assert out.count("kWh/m2 in 48 h") == 3


def test_run_a_deck(tmp_path):
    out = run("run_a_deck.py", cwd=tmp_path)
    assert "<telvan.Results: 11 cases, 0 skipped>" in out


def test_installed_package_finds_its_data_without_configuration(tmp_path):
    """python/install.py (what scripts/install-python runs after its build)
    copies the package with its data; imported from there, with no
    TELVAN_DATA and away from the source tree, it runs the reference case."""
    import telvan
    from conftest import SOURCE
    build = Path(telvan.__file__).resolve().parents[2]
    subprocess.run([sys.executable, str(SOURCE / "python" / "install.py"), str(build), str(tmp_path / "site")],
                   check=True, capture_output=True)
    env = {k: v for k, v in os.environ.items() if k not in ("TELVAN_DATA", "PYTHONPATH")}
    env["PYTHONPATH"] = str(tmp_path / "site")
    code = ("import telvan; lib = telvan.DataLibrary(); print(lib.path); "
            "s = telvan.spectrum(48.19, 11.19, 37, 0.2, 101325, 1.5, 1.42, 0.34, 0.084); print(s['poa_global'].shape)")
    done = subprocess.run([sys.executable, "-c", code], cwd=tmp_path, env=env, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == [str(tmp_path / "site" / "telvan" / "data"), "(2002,", "1)"]
