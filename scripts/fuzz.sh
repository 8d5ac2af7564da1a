#!/usr/bin/env bash
# scripts/fuzz.sh [target ...]: runs the fuzz targets (default: every folder of fuzz/corpus/)
# for FUZZ_SECONDS each (default 30), at most FUZZ_JOBS at once (default: the number of
# cores). Builds the fuzz lane first. Inputs found that reach new code collect in
# build/fuzz/corpus/<target>/ (the committed seeds in fuzz/corpus/<target>/ are read, never
# written); an input that crashes a target is kept in build/fuzz/artifacts/<target>/.
#   scripts/fuzz.sh                           every target, 30 s each (as CI runs them)
#   FUZZ_SECONDS=3600 scripts/fuzz.sh properties
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
jobs=${FUZZ_JOBS:-$(nproc)}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi
for target in "${targets[@]}"; do
  [ -d "fuzz/corpus/$target" ] || { echo "no fuzz target $target (see fuzz/corpus/)" >&2; exit 2; }
done

scripts/build.sh fuzz

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
logs=build/fuzz/logs
mkdir -p "$logs"

# run <target>: one bounded libFuzzer session; its verdict in $logs/<target>.result.
run() {
  # Absolute paths: a target may work in a folder of its own.
  local target=$1 work=$PWD/build/fuzz/corpus/$1 artifacts=$PWD/build/fuzz/artifacts/$1/
  local dictionary=$PWD/fuzz/dictionaries/$1.dict options=()
  mkdir -p "$work" "$artifacts" build/fuzz/run
  [ -f "$dictionary" ] && options+=("-dict=$dictionary")
  # In build/fuzz/run, where what the targets leave (the plug-in's log) is out of the way.
  if (cd build/fuzz/run &&
      exec ../bin/fuzz-"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "${options[@]}" "$work" "$OLDPWD/fuzz/corpus/$target") >"$logs/$target.log" 2>&1
  then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$target.log")
    echo "$target: no failure in ${runs:-?} runs, ${seconds} s, working corpus of $(ls "$work" | wc -l) inputs" \
      >"$logs/$target.result"
  else
    echo "$target: FAILED (log: $logs/$target.log; input: $(ls -t "$artifacts" | head -1))" >"$logs/$target.result"
  fi
}

for target in "${targets[@]}"; do
  rm -f "$logs/$target.result"
  run "$target" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

status=0
for target in "${targets[@]}"; do
  cat "$logs/$target.result"
  if grep -q FAILED "$logs/$target.result"; then
    status=1
    grep -E -A12 "^==[0-9]+==ERROR|runtime error|deadly signal|uncaught exception" "$logs/$target.log" | head -40 || true
  fi
done
if [ $status -ne 0 ]; then
  echo "Fix the fault, then keep the input as a regression case: copy it into fuzz/corpus/<target>/."
fi
exit $status
