#!/usr/bin/env bash
# Makes the window icon's raw pixels (resources/kvadron-<size>.rgba, 8-bit
# RGBA row by row) from the PNGs, after a change of the picture.
set -euo pipefail
cd "$(dirname "$0")/../resources"
for size in 16 32 48 64; do
  convert "kvadron-$size.png" -depth 8 "RGBA:kvadron-$size.rgba"
done
