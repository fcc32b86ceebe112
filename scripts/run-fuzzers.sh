#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for the given seconds, each on a copy
# of its seed corpus (fuzz/corpus/<target>), so the seeds in the tree stay as
# they are. Exits non-zero on the first crash.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
top=$(cd "$(dirname "$0")/.." && pwd)
for target in "$build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue # not the autogen folders
  name=$(basename "$target")
  work="$build/fuzz-work/$name"
  mkdir -p "$work/corpus"
  [ -d "$top/fuzz/corpus/$name" ] && cp -n "$top/fuzz/corpus/$name"/* "$work/corpus/" 2>/dev/null || true
  # The contact readers are also seeded from the shared exchange corpus, when it is there.
  case $name in
    fuzz_vcard) shared="$top/../shared/corpus/exchange/vcard" ;;
    fuzz_csv) shared="$top/../shared/corpus/exchange/csv" ;;
    *) shared= ;;
  esac
  [ -n "$shared" ] && [ -d "$shared" ] && cp -n "$shared"/* "$work/corpus/" 2>/dev/null || true
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -artifact_prefix="$work/" "$work/corpus"
done
