#!/usr/bin/env bash
# Makes sure the Debian packages needed to build, run and test are present.
# As root it installs what is missing; otherwise it prints the install line and stops.
set -euo pipefail

PACKAGES=(
  qt6-base-dev libqt6opengl6-dev qt6-image-formats-plugins
  libassimp-dev libzip-dev zipcmp zipmerge ziptool
  libglm-dev libmeshoptimizer-dev libstb-dev
  libgdal-dev gdal-bin
  libgtest-dev libgmock-dev libbenchmark-dev
  cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
  xvfb xauth xdotool x11-apps imagemagick mesa-utils libgl1-mesa-dri libegl-dev
  fonts-dejavu-core python3
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin
  xdg-utils shared-mime-info libfile-mimeinfo-perl nodejs
)
# npm installs the glTF validator the tests run; Debian packs it apart from nodejs, NodeSource's
# nodejs brings it along.
command -v npm >/dev/null || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y ${PACKAGES[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them as root with:" >&2
  echo "  $line" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y "${PACKAGES[@]}"
