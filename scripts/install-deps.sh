#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12; quiet when all is there.
set -euo pipefail
packages=(cmake ninja-build g++ make googletest g++-mingw-w64-x86-64-posix
          wine wine64 xvfb x11-utils imagemagick hyperfine xdotool fonts-liberation
          nsis zip unzip osslsigncode openssl clang lld clang-tidy faketime)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
