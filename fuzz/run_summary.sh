#!/usr/bin/env bash
# The last step of fuzz_run: one line per target, whether it ran its time clean or stopped, and
# on what (libFuzzer's or the sanitizer's SUMMARY line). Fails when any target stopped.
# usage: run_summary.sh STATUS_DIR TARGET...
dir=$1
shift
stopped=0
echo "== fuzz_run: how each target ended"
for target in "$@"; do
  rc=$(cat "$dir/$target.status" 2>/dev/null || echo "not run")
  if [ "$rc" = 0 ]; then
    echo "$target: clean"
    continue
  fi
  stopped=$((stopped + 1))
  what=$(grep -m1 '^SUMMARY: ' "$dir/$target.log" 2>/dev/null || true)
  echo "$target: stopped (exit $rc) ${what:-with no SUMMARY line; see $dir/$target.log}"
done
[ "$stopped" = 0 ] || { echo "$stopped of $# targets stopped; their inputs are in fuzz-artifacts/"; exit 1; }
