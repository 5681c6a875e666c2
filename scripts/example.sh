#!/usr/bin/env bash
# Builds what the main job needs (the host, the adapter module, the stand-ins) and
# runs it on the shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build >/dev/null
cmake --build build -j "${JOBS:-$(nproc 2>/dev/null || echo 4)}" --target plmxml-jt morvane_jt
# The main job: the shipped example written as JT files, what was written, and the
# document read back from them.
build/bin/plmxml-jt write examples/bicycle.plmxml build/example/bicycle.jt
build/bin/plmxml-jt dump build/example/bicycle.jt
build/bin/plmxml-jt read build/example/bicycle.jt build/example/bicycle-read.plmxml
cat build/example/bicycle-read.plmxml
# The annotated example: its 3D annotations written as JT PMI and read back.
pmi=(--set adapters/JT/general/PMIOption=PART_AND_ASM)
build/bin/plmxml-jt "${pmi[@]}" write examples/annotated.plmxml build/example/annotated.jt
build/bin/plmxml-jt dump build/example/annotated.jt
build/bin/plmxml-jt "${pmi[@]}" read build/example/annotated.jt build/example/annotated-read.plmxml
cat build/example/annotated-read.plmxml
