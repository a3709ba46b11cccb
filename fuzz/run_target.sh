#!/usr/bin/env bash
# One step of fuzz_run: runs a fuzz target with its arguments, its output on the terminal and in
# LOG, and writes how it ended to STATUS. It never fails itself, so that a target that stops
# leaves the others their minute; fuzz_run_summary.sh tells them apart at the end.
# usage: run_target.sh STATUS LOG COMMAND...
set -o pipefail
status=$1 log=$2
shift 2
"$@" 2>&1 | tee "$log"
echo $? >"$status"
exit 0
