#!/usr/bin/env bash
# Builds everything and runs the main job on the shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 4)"
build/bin/plmxml-jt info
