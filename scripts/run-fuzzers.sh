#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build on its seeds: its seed corpus
# (fuzz/corpus/<target>) and, when the real-world corpus is there
# (../shared/corpus beside the checkout, or $VELUNOR_REAL_WORLD_CORPUS), the
# real-world files of its format. Exits non-zero on the first crash.
#
#   run-fuzzers.sh BUILD SECONDS   fuzzes each target for SECONDS on a copy of
#                                  its seeds, so the seeds stay as they are
#   run-fuzzers.sh --seeds BUILD   runs each target once over its seeds
set -euo pipefail
seeds_only=false
if [ "${1:-}" = --seeds ]; then
  seeds_only=true
  shift
fi
build=${1:-build-fuzz}
seconds=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
real_world=${VELUNOR_REAL_WORLD_CORPUS:-$top/../shared/corpus}

# The real-world folders of a target's format, one a line, if it has some.
real_world_folders() {
  case $1 in
    fuzz_bmp) echo "$real_world/bmp" ;;
    fuzz_emf) echo "$real_world/metafile/emf" ;;
    fuzz_wmf) echo "$real_world/metafile/wmf" ;;
    fuzz_vcard) printf '%s\n' "$real_world/exchange/vcard" "$real_world/exchange/phones" ;;
    fuzz_csv) printf '%s\n' "$real_world/exchange/csv" "$real_world/exchange/exports" ;;
  esac
}

for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue # not the autogen folders
  name=$(basename "$target")
  work="$build/fuzz-work/$name"
  mkdir -p "$work/corpus"
  seeds=()
  mapfile -t folders < <(real_world_folders "$name")
  for folder in "$top/fuzz/corpus/$name" "${folders[@]}"; do
    [ -n "$folder" ] && [ -d "$folder" ] && seeds+=("$folder")
  done
  if $seeds_only; then
    echo "== $name over ${seeds[*]}"
    # -runs=0: every seed once, no fuzzing, nothing written to the folders.
    "$target" -runs=0 -artifact_prefix="$work/" "${seeds[@]}"
  else
    for folder in "${seeds[@]}"; do
      find "$folder" -type f -exec cp -n {} "$work/corpus/" \;
    done
    echo "== $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -artifact_prefix="$work/" "$work/corpus"
  fi
done
