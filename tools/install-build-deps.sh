#!/bin/sh
# Installs the Debian packages that building and testing Vyn need, and any named as
# arguments, where they are missing. Each is checked with dpkg -s first, so on a ready
# machine nothing runs; apt-get update runs only when an install fails without it. Needs
# no standard input; as a user other than root it goes through sudo.
#   tools/install-build-deps.sh [PACKAGE...]
set -eu

# The compilers and build tools; GoogleTest, zlib (benchmark, tests), libdeflate (the
# deflate method's encoder, tests), liblzma (the LZMA method's encoder, tests) and CLI11
# (vynpack); musl and the 32-bit libraries for
# the small Linux stub; DOSBox to run the DOS build; mingw-w64 for the Windows stub and
# Wine to run it.
packages="cmake ninja-build g++ clang lld libgtest-dev zlib1g-dev libdeflate-dev liblzma-dev libcli11-dev musl-dev
g++-multilib dosbox mingw-w64 wine64 wine"

missing=
for package in $packages "$@"; do
  if ! dpkg -s "$package" 2>/dev/null | grep -q '^Status: install ok installed$'; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

as_root=
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-build-deps: missing:$missing; run as root or install sudo" >&2
    exit 1
  fi
  as_root="sudo -n"
fi

apt_get() {
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@" </dev/null
}

echo "install-build-deps: installing$missing"
# shellcheck disable=SC2086  # one word per package
apt_get install $missing || { apt_get update && apt_get install $missing; }
