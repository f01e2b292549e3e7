#!/usr/bin/env bash
# Runs the whole test suite in its own build with AddressSanitizer and UndefinedBehaviorSanitizer,
# short monkey soaks of every level among the tests, then each fuzz target briefly.
# Extra arguments go to ctest (for example -R levels_pets) and leave the fuzzing out;
# TANDELO_JOBS caps build and test jobs.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/tools/setup.sh" build-test -DCMAKE_BUILD_TYPE=Debug -DTANDELO_SANITIZE=ON -DTANDELO_BENCH=OFF
# intercept_tls_get_addr=0: this toolchain's leak checker misreads the dynamic TLS ranges of the
# current C library now and then (a bogus range, then a crash while it scans them at exit).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
if [ -f "$top/tests/lsan.supp" ]; then
  export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:${LSAN_OPTIONS:-}"
fi
# No display is needed: rendering runs on SDL's offscreen driver, sound on its dummy driver.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# Tests run side by side: two rasteriser threads per GL context keep the machine from thrashing.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
cd "$top/build-test"
status=0
ctest --output-on-failure --parallel "${TANDELO_JOBS:-$(nproc)}" --timeout 600 "$@" || status=$?
# The whole suite (no ctest arguments) also fuzzes every loader briefly (tools/fuzz.sh).
fuzz_seconds="${TANDELO_FUZZ_SECONDS:-30}"
if [ $# -eq 0 ] && [ "$fuzz_seconds" != 0 ]; then
  "$top/tools/fuzz.sh" "$fuzz_seconds" || status=1
fi
exit "$status"
