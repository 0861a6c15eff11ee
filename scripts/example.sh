#!/usr/bin/env bash
# Builds the library and runs the example host on the bundled sample data.
# The report goes to the terminal, pictures to out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DIXOCHEM_BUILD_TESTS=OFF \
  -DIXOCHEM_BUILD_PYTHON=ON -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null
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
# The Python package, installed into the build folder, on the same data.
cmake --install build --prefix build/install >/dev/null
pydir=$(dirname "$(dirname "$(find build/install -path '*/ixochem/_core*.so' -print -quit)")")
PYTHONPATH="$pydir" /usr/bin/python3 -c 'import ixochem; [print(f"{m.name:15} {m.cas!s:10} {str(m.formula()):14} {m.weight():8.3f}  rings {len(m.rings())}  {m.groups()}") for m in ixochem.read_sdf("examples/data/sample.sdf")]'
