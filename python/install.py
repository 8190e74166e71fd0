#!/usr/bin/python3
"""Copy the package assembled in a build tree, and the data library, into a
site-packages directory.  scripts/install-python calls it after the build.

    python/install.py BUILD_DIRECTORY TARGET_DIRECTORY
"""
import shutil
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[1]


def install(build, target):
    package = Path(build) / "python" / "telvan"
    if not (package / "__init__.py").exists() or not list(package.glob("_telvan*.so")):
        raise SystemExit(f"no built package in {package}: build the target telvan_python first")
    destination = Path(target) / "telvan"
    if destination.exists():
        shutil.rmtree(destination)
    destination.mkdir(parents=True)
    for f in package.iterdir():
        if f.suffix in (".py", ".so") and f.name != "_build_config.py":
            shutil.copy2(f, destination / f.name)
    # The installed package finds the data folder beside it.
    (destination / "_build_config.py").write_text("# Installed copy: the data library is telvan/data.\n"
                                                  "DATA_DIRECTORY = \"\"\n")
    shutil.copytree(SOURCE / "data", destination / "data")
    return destination


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    print(install(sys.argv[1], sys.argv[2]))
