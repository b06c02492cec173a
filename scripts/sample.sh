#!/usr/bin/env bash
# Builds the library, starts the virtual printer on a free loopback port, prints the sample
# label to it as a network printer, stops the printer and tells where the job was stored
# (and a PNG preview of it, when the renderer is installed).
#   scripts/sample.sh                 the job goes through the network port
#   scripts/sample.sh --file [PATH]   the job goes to a file (default out/sample-label.zpl)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh sample
cmake -S . -B build-sample -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARLIX_BUILD_TESTS=OFF \
  -DMARLIX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-sample --target sample_label virtual_printer

render_preview() {
  local job=$1 preview=${1%.zpl}.png
  local renderer=tests/e2e/harness/render.mjs
  if [ -f "$renderer" ] && [ -d tests/e2e/harness/node_modules ] && command -v node >/dev/null &&
    node "$renderer" "$job" "$preview" --width-mm 50.8 --height-mm 50.8 >/dev/null; then
    echo "preview: $preview"
  fi
}

if [ "${1:-}" = "--file" ]; then
  output=${2:-out/sample-label.zpl}
  mkdir -p "$(dirname "$output")"
  build-sample/examples/sample_label "$output"
  render_preview "$output"
  exit 0
fi

jobs=out/virtual-printer
mkdir -p "$jobs"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
build-sample/tools/virtual_printer --jobs "$jobs" 127.0.0.1:0 >"$log" &
printer=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$log" && break
  kill -0 "$printer" 2>/dev/null || { echo "the virtual printer did not start" >&2; exit 1; }
  sleep 0.05
done
address=$(sed -n 's/^listening on //p' "$log")
echo "virtual printer listening on $address"
status=0
build-sample/examples/sample_label --net "$address" || status=$?
kill -TERM "$printer"
wait "$printer" || true
[ "$status" -eq 0 ] || exit "$status"
job=$(sed -n 's/^job [0-9]*: \(.*\) ([0-9]* bytes)$/\1/p' "$log" | tail -n 1)
[ -n "$job" ] || { echo "the virtual printer stored no job" >&2; exit 1; }
echo "job stored by the virtual printer: $job"
render_preview "$job"
