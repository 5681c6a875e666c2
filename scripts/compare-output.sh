#!/usr/bin/env bash
# Runs the two roads with two builds on the same inputs and compares what they write,
# byte for byte, apart from the translation time: compare-output.sh BEFORE_BIN AFTER_BIN [WORK]
# (BIN: a build's bin folder). Inputs: the shipped example, the fuzz seeds, and
# generated plants (bench/make_plant) flat and deep, with and without appearance,
# written into one file and per part; every JT file BEFORE writes, and the JT seeds,
# are read back by both. With COMPARE_TESTS=1 the test programs of both builds run too,
# each into a scratch folder of its side, and the files both made are compared.
# Exits 1 when anything differs.
set -euo pipefail
cd "$(dirname "$0")/.."
before=$(realpath "$1")
after=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work/in"
# The plants' generator comes with the benchmarks (-DPLMXMLJT_BENCH=ON).
make_plant="$after/make_plant"
[ -x "$make_plant" ] || make_plant="$before/make_plant"
[ -x "$make_plant" ] || { echo "compare-output: no make_plant in $after or $before (build with -DPLMXMLJT_BENCH=ON)" >&2; exit 2; }

cp -r examples/. "$work/in/"
for f in tests/fuzz/corpus/plmxml_load_fuzz/*.plmxml; do cp "$f" "$work/in/seed-$(basename "$f")"; done
for shape in flat deep; do
  for n in 1000 100000; do
    "$make_plant" "$shape" "$n" "$work/in/$shape$n.plmxml"
    "$make_plant" "$shape" "$n" appearance "$work/in/$shape$n-app.plmxml"
  done
done

run() {  # run BIN SIDE NAME ARGS...: the host's output and status beside the files
  local bin=$1 side=$2 name=$3
  shift 3
  mkdir -p "$work/$side"
  (cd "$work/$side" && "$bin/plmxml-jt" "$@" >"$name.out" 2>&1; echo "status $?" >>"$name.out") || true
}

for doc in "$work"/in/*.plmxml; do
  name=$(basename "$doc" .plmxml)
  for side in old new; do
    bin=$before; [ $side = new ] && bin=$after
    mkdir -p "$work/$side/$name-one" "$work/$side/$name-per-part"
    run "$bin" $side "$name-one" write "$doc" "$name-one/$name.jt"
    run "$bin" $side "$name-per-part" --set adapters/JT/export/FileFormat=PER_PART write "$doc" "$name-per-part/$name.jt"
  done
done

reads=()
for f in "$work"/old/*-one/*.jt; do [ -e "$f" ] && reads+=("$f"); done
for f in tests/fuzz/corpus/jt_import_fuzz/*.jt; do cp "$f" "$work/in/"; reads+=("$work/in/$(basename "$f")"); done
for jt in "${reads[@]}"; do
  name=read-$(basename "$jt" .jt)
  for side in old new; do
    bin=$before; [ $side = new ] && bin=$after
    run "$bin" $side "$name" read "$jt" "$name.plmxml"
    run "$bin" $side "$name-meshes" --set adapters/JT/import/IncludeRepresentations=TRISTRIPSET \
      --set adapters/JT/import/ConvertRepresentations=TRISTRIPSET read "$jt" "$name-meshes.plmxml"
  done
done

if [ "${COMPARE_TESTS:-0}" = 1 ]; then
  for side in old new; do
    bin=$before; [ $side = new ] && bin=$after
    rm -rf "$work/$side/tests"; mkdir -p "$work/$side/tests"
    for t in "$bin"/*_test; do PLMXMLJT_SCRATCH="$work/$side/tests" "$t" >/dev/null 2>&1 || echo "$side: $(basename "$t") failed"; done
  done
fi

python3 - "$work/old" "$work/new" <<'EOF'
import os, re, sys
before, after = sys.argv[1], sys.argv[2]
# The translation time ("Sun Dec 27 02:40:26 2026"), in UTF-8 texts and in UTF-16 ones.
stamp = r"[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}"
utf8 = re.compile(stamp.encode())
# The same pattern over UTF-16 code units: A a capital, a small letter, s a space or a digit, 9 a digit.
unit = {"A": b"[\\x41-\\x5a]\\x00", "a": b"[\\x61-\\x7a]\\x00", "s": b"[\\x20\\x30-\\x39]\\x00", "9": b"[\\x30-\\x39]\\x00"}
utf16 = re.compile(b"".join(unit.get(t, re.escape(t.encode()) + b"\\x00") for t in "Aaa Aaa s9 99:99:99 9999"))
# The tests write their scratch paths into what they write: the two sides' folders
# (of equal length) read as one.
sides = [before.encode(), after.encode()]
def mask(data):
    for side in sides:
        data = data.replace(side, b"S" * len(side)).replace(side.decode().encode("utf-16-le"), "S".encode("utf-16-le") * len(side))
    data = utf8.sub(lambda m: b"T" * len(m.group(0)), data)
    data = utf16.sub(lambda m: b"T\x00" * (len(m.group(0)) // 2), data)
    # A JT file's last section is the checksum of what comes before (the time included).
    if data.startswith(b"TVXJT") and len(data) >= 16 and data[-16:-12] == b"CSUM":
        data = data[:-4] + b"\x00" * 4
    return data
def files(root):
    out = set()
    for d, _, names in os.walk(root):
        for n in names:
            out.add(os.path.relpath(os.path.join(d, n), root))
    return out
a, b = files(before), files(after)
# The tests of the two builds may differ: only what both made counts there.
bad = sorted(f for f in a ^ b if not f.startswith("tests/"))
for f in sorted(a & b):
    with open(os.path.join(before, f), "rb") as x, open(os.path.join(after, f), "rb") as y:
        if mask(x.read()) != mask(y.read()):
            bad.append(f)
for f in bad:
    print("differs:", f)
print(f"{len(a & b)} files compared, {len(bad)} differ")
sys.exit(1 if bad else 0)
EOF
