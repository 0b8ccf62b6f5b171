#!/bin/sh
# Installs what is missing, then configures and builds Mirel into build/.
# Extra arguments go to the CMake configure step (e.g. -DMIREL_SANITIZE=ON).
set -e
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja "$@"
cmake --build build --parallel "$(nproc)"
