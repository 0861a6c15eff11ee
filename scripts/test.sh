#!/usr/bin/env bash
# The whole test suite: formatting, a warning-free build under AddressSanitizer
# and UndefinedBehaviorSanitizer with every test, an example host built
# against the installed package, and a short run of every fuzz target.
# Exits non-zero on any failure.
set -euo pipefail
started=$SECONDS
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
source scripts/versions.sh
jobs=$(nproc)

echo "== formatting"
format=$(format_program)
if [ -n "$format" ]; then
  mapfile -t sources < <(git ls-files '*.h' '*.cpp')
  "$format" --dry-run -Werror "${sources[@]}"
else
  echo "skipped: .clang-format is written for clang-format ${format_version}, which is not installed"
fi

echo "== sanitizer build and tests"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DIXOCHEM_SANITIZE=ON -DIXOCHEM_WERROR=ON \
  -DIXOCHEM_BUILD_BENCH=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== installed package"
# Installed to two prefixes, neither the configured one: the CMake and
# pkg-config files must hold wherever the package lands.
rm -rf build-install _install build-consumer build-pkg
# The Python package is built here too: the extension cannot be loaded into
# the sanitized build's interpreter.
cmake -S . -B build-install -DCMAKE_BUILD_TYPE=Release -DIXOCHEM_BUILD_TESTS=OFF \
  -DIXOCHEM_BUILD_EXAMPLES=OFF -DIXOCHEM_BUILD_PYTHON=ON -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build-install -j "$jobs"
prefixes=("$root/_install/one" "$root/_install/two/deeper")
for prefix in "${prefixes[@]}"; do cmake --install build-install --prefix "$prefix" >/dev/null; done
# The installed command runs from either prefix.
for prefix in "${prefixes[@]}"; do
  "$prefix/bin/ixochem" --version >/dev/null
  listing=$("$prefix/bin/ixochem" info examples/data/sample.sdf --format json --quiet)
  [[ $listing == *'"D-Glucose"'* ]] || { echo "the installed ixochem does not list the sample"; exit 1; }
done
cmake -S examples/host -B build-consumer -DCMAKE_PREFIX_PATH="${prefixes[0]}" >/dev/null
cmake --build build-consumer -j "$jobs"
mkdir -p build-consumer/out
./build-consumer/ixochem_host --data examples/data --out build-consumer/out >/dev/null

# One host per installed component (tests/package) and one for the whole
# package. The hosts of the components that need no drawing are configured
# with FreeType, fontconfig and libpng hidden, as on a machine without their
# development files, and must not link them.
config=$(find "${prefixes[0]}" -name ixochemConfig.cmake)
components=$(sed -n 's/^set(_ixochem_components \(.*\))$/\1/p' "$config" | tr ';' ' ')
drawing_free=(platform elements ctab records inchi layout)
hide_drawing=(-DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON -DCMAKE_DISABLE_FIND_PACKAGE_Fontconfig=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON --no-warn-unused-cli)
for component in $components ""; do
  dir="build-pkg/${component:-all}"
  options=(-DCMAKE_PREFIX_PATH="${prefixes[0]}" -DIXOCHEM_COMPONENT="$component")
  drawing_needed=1
  if [[ " ${drawing_free[*]} " == *" $component "* ]]; then
    options+=("${hide_drawing[@]}")
    drawing_needed=0
  fi
  cmake -S tests/package -B "$dir" "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs" >/dev/null
  "$dir/host"
  if ((!drawing_needed)) && readelf -d "$dir/host" | grep -E 'freetype|fontconfig|png'; then
    echo "the $component host links a drawing library"
    exit 1
  fi
done

# The same host files through each prefix's pkg-config modules; the table
# host sees no module but ixochem's, so it needs none of the drawing ones.
cxx=${CXX:-c++}
for prefix in "${prefixes[@]}"; do
  pcdir=$(dirname "$(find "$prefix" -name ixochem.pc)")
  flags=$(PKG_CONFIG_LIBDIR="$pcdir" pkg-config --cflags --libs ixochem-ctab)
  "$cxx" -std=c++17 tests/package/host_ctab.cpp $flags -o build-pkg/pc-ctab
  ./build-pkg/pc-ctab
  flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs ixochem)
  "$cxx" -std=c++17 tests/package/host_all.cpp $flags -o build-pkg/pc-all
  ./build-pkg/pc-all
done

echo "== Python package"
# The installed package, with pytest from a folder outside the sources, so
# that nothing but the installed package can be imported. The tests compare
# it with the library through the build's reference program and with the
# installed command, and screen on a local Dask cluster.
pydir=$(dirname "$(find "${prefixes[0]}" -path '*/ixochem/_core*.so' -print -quit)")
(cd build-install && PYTHONPATH="$(dirname "$pydir")" \
  IXOCHEM_PY_REFERENCE="$root/build-install/python/ixochem_py_reference" \
  IXOCHEM_COMMAND="${prefixes[0]}/bin/ixochem" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/python/tests")

echo "== fuzz targets (short runs)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DIXOCHEM_BUILD_FUZZ=ON -DIXOCHEM_BUILD_TESTS=OFF -DIXOCHEM_BUILD_EXAMPLES=OFF -DIXOCHEM_BUILD_TOOLS=OFF \
  -DIXOCHEM_WITH_QT=OFF >/dev/null
cmake --build build-fuzz -j "$jobs"
# Each target runs in a scratch folder of its own: the seeds are copied in,
# crash, leak and timeout files land there too, never in the repository. The
# inputs per second come from libFuzzer's closing statistics.
for fuzzer in build-fuzz/fuzz/fuzz_*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  mkdir "$work/corpus" "$work/artifacts"
  seeds="fuzz/corpus/${name#fuzz_}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work/corpus"/
  if ! "$fuzzer" -max_total_time="${IXOCHEM_FUZZ_SECONDS:-15}" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    echo "$name failed; its log and the failing input are kept in $work"
    exit 1
  fi
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  printf '%-22s %8s inputs/s  %10s inputs\n' "$name" "${rate:-?}" "${runs:-?}"
  rm -rf "$work"
done
echo "== all tests passed in $((SECONDS - started)) s"
