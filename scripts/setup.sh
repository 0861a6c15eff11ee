#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the examples need.
# Only missing packages are installed, so a second run costs nothing.
#
# To add a package, add a line of its own to `packages` below. The packages
# tied to the compiler's version (its sanitizer and fuzzer runtime, and
# clang-format) are chosen after clang is in place, for the clang installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/versions.sh"

packages=(
  # build tools
  cmake
  make
  g++
  pkg-config
  clang
  gzip
  # tests and benchmarks
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  # renders the SVG pictures of the display tests to compare them with the PNGs
  librsvg2-bin
  # loads the web page of ixochem draw --html in the gallery test (headless)
  chromium
  # oneTBB: the command's benchmark times a pipeline on it against the command's own threads
  libtbb-dev
  # drawing layer
  libfreetype-dev
  libfontconfig-dev
  libpng-dev
  zlib1g-dev
  fonts-liberation2
  fontconfig
  # linear algebra: the principal component analysis
  libeigen3-dev
  # the ixochem command: options, JSON output
  libcli11-dev
  nlohmann-json3-dev
  # the Python package, its tests, and screening on Dask
  python3
  python3-dev
  pybind11-dev
  python3-pybind11
  python3-pytest
  python3-mypy
  python3-dask
  python3-distributed
  python3-pandas
  # reference toolkits for the agreement tests (never linked by the library)
  python3-rdkit
  openbabel
  # the Qt widgets, their Designer plugin and ixochem-view (UiTools needs the
  # OpenGL module's development files), and the viewer's test on a real X server
  qt6-base-dev
  qt6-tools-dev
  libqt6opengl6-dev
  xvfb
  xauth
  imagemagick
  # 2D coordinates and InChI
  libcoordgen-dev
  libinchi-dev
)

# Installs those of the given packages that are not installed yet.
install_missing() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "${apt_updated:-}" ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    apt_updated=1
  fi
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# True when the distribution offers the package.
available() { apt-cache show "$1" >/dev/null 2>&1; }

install_missing "${packages[@]}"

# The runtime of the sanitizers and libFuzzer, and clang-format, for the
# installed clang; also the clang-format the repository is formatted with,
# when the distribution has it.
clang_major=$(clang_major_version)
versioned=("libclang-rt-${clang_major}-dev" "clang-format-${clang_major}")
if [ "$clang_major" != "$format_version" ] && available "clang-format-${format_version}"; then
  versioned+=("clang-format-${format_version}")
fi
install_missing "${versioned[@]}"
