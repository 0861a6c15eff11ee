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
rm -rf build-install _install build-consumer
cmake -S . -B build-install -DCMAKE_BUILD_TYPE=Release -DIXOCHEM_BUILD_TESTS=OFF \
  -DIXOCHEM_BUILD_EXAMPLES=OFF -DCMAKE_INSTALL_PREFIX="$root/_install" >/dev/null
cmake --build build-install -j "$jobs"
cmake --install build-install >/dev/null
cmake -S examples/host -B build-consumer -DCMAKE_PREFIX_PATH="$root/_install" >/dev/null
cmake --build build-consumer -j "$jobs"
mkdir -p build-consumer/out
./build-consumer/ixochem_host --data examples/data --out build-consumer/out >/dev/null
PKG_CONFIG_PATH="$root/_install/lib/pkgconfig" pkg-config --exists ixochem

echo "== fuzz targets (short runs)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DIXOCHEM_BUILD_FUZZ=ON -DIXOCHEM_BUILD_TESTS=OFF -DIXOCHEM_BUILD_EXAMPLES=OFF >/dev/null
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
