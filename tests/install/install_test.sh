#!/usr/bin/env bash
# Installs the build tree into a temporary prefix, builds a ten-line C++
# program against the installed package (CMake and pkg-config) and runs it
# on the installed data library; runs the installed command from an empty
# directory.  Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
prefix=$tmp/prefix
for f in bin/telvan bin/TELVAN_292 bin/TELVAN_292_bat include/telvan/telvan.hpp share/telvan/data/Abs_O2.dat \
         share/telvan/data/MANIFEST.sha256; do
    [[ -e $prefix/$f ]] || { echo "not installed: $f" >&2; exit 1; }
done
ls "$prefix"/lib*/libtelvan.a "$prefix"/lib*/libtelvan.so >/dev/null

mkdir "$tmp/app"
cat > "$tmp/app/main.cpp" <<'CPP'
#include <cstdio>
#include <telvan/telvan.hpp>
int main(int argc, char** argv) {
    const telvan::DataLibrary data = telvan::DataLibrary::open(*telvan::DataLibrary::defaultDirectory());
    const telvan::Results r = telvan::run(data, telvan::Deck::fromFile(argv[1]));
    for (const telvan::CaseResult& c : r.cases) std::printf("%d %.2f\n", c.index, c.broadband.globalTilt);
    return argc == 2 && !r.cases.empty() ? 0 : 1;
}
CPP
cat > "$tmp/app/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.20)
project(app LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(telvan REQUIRED)
add_executable(app main.cpp)
target_link_libraries(app PRIVATE telvan::telvan)
add_executable(app_static main.cpp)
target_link_libraries(app_static PRIVATE telvan::telvan_static)
CMAKE
cmake -S "$tmp/app" -B "$tmp/app/build" -DCMAKE_PREFIX_PATH="$prefix" ${CXX:+-DCMAKE_CXX_COMPILER=$CXX} >/dev/null
cmake --build "$tmp/app/build" >/dev/null
deck=$(cd "$(dirname "$0")/../.." && pwd)/examples/reference-am15.inp
for app in app app_static; do
    out=$(cd "$tmp" && env -u TELVAN_DATA LD_LIBRARY_PATH="$(echo "$prefix"/lib*)" "$tmp/app/build/$app" "$deck")
    [[ $out =~ ^1\ [0-9]+\.[0-9]{2}$ ]] || { echo "$app printed: $out" >&2; exit 1; }
done

# pkg-config
PKG_CONFIG_PATH=$(echo "$prefix"/lib*/pkgconfig) pkg-config --exists telvan
g++ $(PKG_CONFIG_PATH=$(echo "$prefix"/lib*/pkgconfig) pkg-config --cflags telvan) "$tmp/app/main.cpp" -o "$tmp/app/pc" \
    $(PKG_CONFIG_PATH=$(echo "$prefix"/lib*/pkgconfig) pkg-config --libs telvan) -Wl,-rpath,"$(echo "$prefix"/lib*)"
pc=$(cd "$tmp" && env -u TELVAN_DATA "$tmp/app/pc" "$deck")
[[ $pc == "$out" ]] || { echo "pkg-config build printed: $pc" >&2; exit 1; }

# The installed command, from an empty directory, on the installed data.
mkdir "$tmp/empty"
(cd "$tmp/empty" && env -u TELVAN_DATA "$prefix/bin/telvan" run "$deck" --out o --quiet)
[[ -s $tmp/empty/o/reference-am15.csv ]]
(cd "$tmp/empty" && env -u TELVAN_DATA "$prefix/bin/telvan" check-data | grep -q "as the manifest lists them")
echo "installed, built against and ran: $out"
