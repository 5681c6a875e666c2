#!/usr/bin/env bash
# Installs what the build and the tests need. Safe to run again; asks nothing.
set -euo pipefail

packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev googletest libbenchmark-dev
          libpugixml-dev locales clang-14 libclang-rt-14-dev python3
          hershey-fonts-data
          libcli11-dev
          zlib1g-dev
          libabsl-dev
          libmimalloc-dev
          lld)
# Locales the text-conversion tests switch to (name, charmap).
locales=("en_US.UTF-8 UTF-8" "en_US.ISO-8859-1 ISO-8859-1" "de_DE.ISO-8859-1 ISO-8859-1"
         "ja_JP.UTF-8 UTF-8" "ja_JP.EUC-JP EUC-JP" "ja_JP.SJIS SHIFT_JIS"
         "ko_KR.UTF-8 UTF-8" "ko_KR.EUC-KR EUC-KR"
         "zh_CN.UTF-8 UTF-8" "zh_CN.GB2312 GB2312" "zh_TW.BIG5 BIG5")

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; elif command -v sudo >/dev/null; then sudo -n "$@"; else
    echo "setup: need root to run: $*" >&2; return 1; fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '-')
for entry in "${locales[@]}"; do
  name=${entry% *}; charmap=${entry#* }
  key=$(echo "$name" | tr 'A-Z' 'a-z' | tr -d '-')
  if ! grep -qx "$key" <<<"$have"; then
    echo "setup: generating locale $name"
    as_root localedef -f "$charmap" -i "${name%%.*}" "$name" 2>/dev/null || true
  fi
done
