#!/bin/sh
# Builds Mirel and starts it from its program folder.
set -e
cd "$(dirname "$0")/.."
tools/build.sh
exec build/Mirel/mirel
