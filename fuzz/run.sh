#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each of them for SECONDS, all at once.
#   fuzz/run.sh BUILD-DIR SECONDS [--smoke]
# --smoke (used by `make test`): skip quietly when clang or its libFuzzer runtime is missing.
# Findings are written as BUILD-DIR/findings/TARGET-crash-*; the corpus grows in BUILD-DIR/corpus.
set -euo pipefail

build=${1:?build folder}
seconds=${2:?seconds per target}
smoke=${3:-}
source_dir=$(cd "$(dirname "$0")" && pwd)

runtime=""
if command -v clang++ >/dev/null; then
  runtime=$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)
fi
if [ -z "$runtime" ] || [ ! -f "$runtime" ]; then
  if [ "$smoke" = "--smoke" ]; then
    echo "fuzz smoke run skipped: clang++ with libFuzzer (libclang-rt-14-dev) is not installed"
    exit 0
  fi
  echo "clang++ with libFuzzer is needed: install clang and libclang-rt-14-dev (scripts/deps.sh)" >&2
  exit 1
fi

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j "${JOBS:-6}"
rm -rf "$build/seeds"
"$build/fuzz_make_seeds" "$build/seeds"
mkdir -p "$build/findings" "$build/logs"

# Qt's and libzip's one-time allocations are not leaks of ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
export QT_LOGGING_RULES="qt.gui.imageio=false;qt.gui.imageio.*=false"

pids=()
targets=()
while read -r target; do
  [ -n "$target" ] || continue
  # A smoke run starts from the seeds alone, so its time does not grow with the corpus.
  corpus="$build/corpus/$target"
  [ "$smoke" = "--smoke" ] && corpus="$build/smoke-corpus/$target" && rm -rf "$corpus"
  mkdir -p "$corpus"
  "$build/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=1100000 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
    "$corpus" "$build/seeds/$target" >"$build/logs/$target.log" 2>&1 &
  pids+=($!)
  targets+=("$target")
done <"$build/targets.txt"

clean=0
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/${targets[$i]}.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz ${targets[$i]}: clean after $runs runs"
    clean=$((clean + 1))
  else
    echo "fuzz ${targets[$i]}: FINDING, see $build/logs/${targets[$i]}.log" >&2
    failed=$((failed + 1))
  fi
done
echo "fuzz: $clean passed, $failed failed"
[ "$failed" -eq 0 ]
