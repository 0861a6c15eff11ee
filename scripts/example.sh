#!/usr/bin/env bash
# Builds the library and runs the example host on the bundled sample data.
# The report goes to the terminal, pictures to out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DIXOCHEM_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$jobs"
mkdir -p out
if [ -x build/examples/draw/ixochem_draw ]; then
  ./build/examples/draw/ixochem_draw out/draw.png
fi
./build/examples/host/ixochem_host --data examples/data --out out "$@"
# The command on the same data: a listing, and contact sheets in out/.
if [ -x build/tools/ixochem/ixochem ]; then
  ./build/tools/ixochem/ixochem info examples/data/sample.sdf --format table
  ./build/tools/ixochem/ixochem draw examples/data/sample.sdf -o out/sheets --grid 4x3
fi
