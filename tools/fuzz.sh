#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz) with clang in build-fuzz/, with seed corpora made
# from the generated content, and runs each for SECONDS, at most TANDELO_JOBS (default 4) at a
# time. Usage: tools/fuzz.sh [SECONDS] [TARGET...]   (default: 60 s, every target)
# Inputs found along the way stay in build-fuzz/fuzz-work/<target>/ for the next run; a crash
# leaves its input in build-fuzz/fuzz-artifacts/<target>/ and the run's log beside it.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_png fuzz_emitter fuzz_skeleton fuzz_atlas fuzz_script fuzz_manifest)
jobs="${TANDELO_JOBS:-4}"
[ "$jobs" -gt 4 ] && jobs=4
build="$top/build-fuzz"

# clang and its fuzzer runtime are installed here only, so that the normal build never waits
# for them.
TANDELO_FUZZ=1 TANDELO_PACKAGES_ONLY=1 "$top/tools/setup.sh" build-fuzz
# The corpora come from content generated already (the test build's, else the game's); without
# either this tree generates its own.
content=""
for c in "$top/build-test/content" "$top/build/content"; do
  if [ -d "$c" ]; then content="$c"; break; fi
done
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTANDELO_FUZZ=ON -DTANDELO_BENCH=OFF \
  -DTANDELO_FUZZ_CONTENT="$content" >/dev/null
cmake --build "$build" --target fuzz --parallel "$jobs"

# One target: its new inputs go to fuzz-work, the seeds are read from fuzz-corpus.
run_one() {
  local target="$1" kind="${1#fuzz_}"
  local work="$build/fuzz-work/$kind" artifacts="$build/fuzz-artifacts/$kind"
  mkdir -p "$work" "$artifacts"
  local dict=()
  [ -f "$top/tests/fuzz/$kind.dict" ] && dict=(-dict="$top/tests/fuzz/$kind.dict")
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "${dict[@]}" \
    "$work" "$build/fuzz-corpus/$kind" >"$artifacts/last-run.log" 2>&1
}

# The figures of a finished run: runs, exec/s, coverage, features, and whether it crashed.
summary() {
  local target="$1" status="$2" kind="${1#fuzz_}"
  local log="$build/fuzz-artifacts/$kind/last-run.log"
  local runs rate cov
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "$target: ${runs:-?} runs, ${rate:-?} exec/s, ${cov:-no coverage line}, no crash"
  else
    echo "$target: FAILED (status $status) after ${runs:-?} runs; see $log"
    grep -m3 -E 'ERROR:|runtime error:|Test unit written' "$log" | sed 's/^/  /' || true
  fi
}

pids=()
names=()
failed=0
finish_one() {
  local pid="$1" name="$2" status=0
  wait "$pid" || status=$?
  summary "$name" "$status"
  [ "$status" -eq 0 ] || failed=1
}
for target in "${targets[@]}"; do
  while [ ${#pids[@]} -ge "$jobs" ]; do
    finish_one "${pids[0]}" "${names[0]}"
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  done
  run_one "$target" &
  pids+=($!)
  names+=("$target")
done
for i in "${!pids[@]}"; do finish_one "${pids[$i]}" "${names[$i]}"; done
exit "$failed"
