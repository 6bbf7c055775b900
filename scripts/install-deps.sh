#!/usr/bin/env bash
# Installs the Debian packages marlwick builds and tests with. Safe to run again: one query finds what is
# missing, and the package lists are refreshed once, only when something must be installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev mold
  # libraries
  libluajit-5.1-dev libssl-dev libasio-dev libcpp-httplib-dev nlohmann-json3-dev libfmt-dev
  libphysfs-dev zlib1g-dev libminizip-dev liblzma-dev libpng-dev libogg-dev libvorbis-dev
  libfreetype-dev libglew-dev libopenal-dev libprotobuf-dev protobuf-compiler libabsl-dev
  libinih-dev libutfcpp-dev libqrcodegencpp-dev libmsgsl-dev
  libsdl2-dev libx11-dev libxcursor-dev libxrandr-dev libxi-dev libvulkan-dev mesa-vulkan-drivers
  libsodium-dev uuid-dev libre2-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev xvfb xauth libgl1-mesa-dri libbenchmark-dev xz-utils libspng-dev
  libxtst-dev xclip python3-fonttools python3-cryptography
  # the demo's fonts and images are made from and with these (scripts/make-demo-assets.sh)
  fonts-dejavu-core python3-pil
)

echo "install-deps: checking that the ${#packages[@]} Debian packages of the build and the tests are installed"
# One query for all of them; packages dpkg has never heard of are missing too (it names them on stderr).
declare -A installed=()
while read -r name status; do
  [[ "$status" == "installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for package in "${packages[@]}"; do
  [[ -n "${installed[$package]:-}" ]] || missing+=("$package")
done

if ((${#missing[@]} == 0)); then
  echo "install-deps: all ${#packages[@]} packages are present"
  exit 0
fi

if ((EUID == 0)); then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo)
elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]]; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing: ${missing[*]}" >&2
  echo "install-deps: run this script as root or give this user sudo rights, or install them yourself:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
