#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time on a
# seed corpus made from the shipped data files, example cases and road case
# files.
#   tools/fuzz.sh [seconds per target]      (default 20)
# KORVA_FUZZ_BUILD names the build folder (one configured with KORVA_FUZZ=ON
# already, such as .ci/run's sanitizer build, is used as it is), KORVA_JOBS
# the parallel build jobs and the number of targets run at once.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
build="${KORVA_FUZZ_BUILD:-$here/build-fuzz}"
jobs="${KORVA_JOBS:-2}"
if ! grep -q '^KORVA_FUZZ:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
  cxx="$(command -v clang++ || command -v clang++-14)"
  CXX="$cxx" cmake -S "$here" -B "$build" -DKORVA_FUZZ=ON -DKORVA_BENCH=OFF -DKORVA_WERROR=OFF >/dev/null
fi
targets=(number_parser device_file station_file chemical_file evap_file case_file batch_line)
if ! log="$(cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}" 2>&1)"; then
  echo "$log" | tail -40
  exit 1
fi
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
for t in "${targets[@]}"; do mkdir -p "$corpus/$t"; done
cp "$here/data/DEVICE.DAT" "$corpus/device_file/"
cp "$here/data/SD.DAT" "$corpus/station_file/"
cp "$here/data/CH.DAT" "$corpus/chemical_file/"
cp "$here/data/EVAP.DAT" "$corpus/evap_file/"
for v in 0 .25 -3 38.5 1.234568E+07 1E-08 -.5 2D2; do printf '%s' "$v" > "$corpus/number_parser/$v"; done
for f in "$here"/data/examples/*.json "$here"/tests/runs/case_files/roads/*.json; do
  cp "$f" "$corpus/case_file/"
  # The same case as one batch line with an id.
  printf '{"id":"c",%s\n' "$(tr -d '\n' < "$f" | sed 's/^[[:space:]]*{//')" > "$corpus/batch_line/$(basename "$f")"
done
artifacts="$build/artifacts"
mkdir -p "$artifacts"
# Up to $jobs targets at a time, each on one core; a finding ends its run
# with a non-zero status, which fails this script after all have run.
fuzz_one() {
  "$build/tests/fuzz/fuzz_$1" -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 \
    -artifact_prefix="$artifacts/$1-" "$corpus/$1" >"$corpus/$1.log" 2>&1
}
failed=()
pids=()
names=()
wait_first() {
  if ! wait "${pids[0]}"; then failed+=("${names[0]}"); fi
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
}
for t in "${targets[@]}"; do
  [ ${#pids[@]} -lt "$jobs" ] || wait_first
  fuzz_one "$t" &
  pids+=($!)
  names+=("$t")
done
while [ ${#pids[@]} -gt 0 ]; do wait_first; done
for t in "${targets[@]}"; do
  printf '%-16s ' "$t"
  grep -E '^stat::number_of_executed_units|^==.*ERROR|^SUMMARY' "$corpus/$t.log" | tr '\n' ' ' || true
  echo
done
if [ ${#failed[@]} -gt 0 ]; then
  for t in "${failed[@]}"; do
    echo "fuzz_$t found a fault (inputs in $artifacts/):" >&2
    tail -40 "$corpus/$t.log" >&2
  done
  exit 1
fi
