#!/bin/sh
# Builds Mirel and runs every test, headless: no display, no sound card and a
# throw-away home, so that nothing of the user's own settings is touched.
set -e
cd "$(dirname "$0")/.."
tools/build.sh "$@"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
export HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
