#!/bin/sh
# Installs the Debian packages that building, running and testing Mirel need.
# Safe to run again: apt-get skips what is already there.
set -e
pkgs="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
libfluidsynth-dev libsdl2-mixer-dev timgm6mb-soundfont fonts-wqy-microhei
xvfb xauth libgtest-dev"
missing=""
for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends $missing
