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
