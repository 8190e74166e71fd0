# Shared by the scripts: find or install the build tools.
# Usage: ensure_packages <command-or-file>:<debian-package> ...
ensure_packages() {
    local missing=() item probe package
    for item in "$@"; do
        probe=${item%%:*}
        package=${item#*:}
        if [[ $probe == /* ]]; then
            [[ -e $probe ]] || missing+=("$package")
        else
            command -v "$probe" >/dev/null 2>&1 || missing+=("$package")
        fi
    done
    ((${#missing[@]} == 0)) && return 0
    if [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null 2>&1; then
        echo "Installing: ${missing[*]}" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq >/dev/null
        apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    else
        echo "Missing build dependencies (Debian packages): ${missing[*]}" >&2
        echo "Install them, for example: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

build_tools=(cmake:cmake g++:g++ make:make /usr/include/gtest/gtest.h:libgtest-dev)
# The Python package: the extension's build (pybind11, the interpreter's
# headers, numpy) and the layers and tests above it.
python_packages=(/usr/bin/python3:python3 /usr/include/pybind11/pybind11.h:pybind11-dev
    /usr/bin/python3-config:python3-dev /usr/lib/python3/dist-packages/numpy:python3-numpy
    /usr/lib/python3/dist-packages/pandas:python3-pandas /usr/lib/python3/dist-packages/xarray:python3-xarray
    /usr/lib/python3/dist-packages/dask:python3-dask /usr/lib/python3/dist-packages/distributed:python3-distributed
    /usr/lib/python3/dist-packages/tqdm:python3-tqdm /usr/lib/python3/dist-packages/netCDF4:python3-netcdf4
    /usr/lib/python3/dist-packages/matplotlib:python3-matplotlib)
