#!/usr/bin/env bash
# Start-up of the whole program as a user waits for it: from exec to the first
# painted frame of dravolin-config's window under X, side by side with a bare
# Qt Widgets program (one window of the same size, one Japanese label), and
# the peak resident memory of each. Beside them, a second start: from exec
# until it has handed off to a running copy and ended.
#
# Run by hand, after a build with benchmarks (the default):
#
#   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo && cmake --build build
#   bench/startup.sh [build-folder] [runs]        # defaults: build, 15
#   PROGRAM=/elsewhere/dravolin-config bench/startup.sh   # another build of it, same baseline
#
# It starts an Xvfb of its own (no window manager), copies both programs into
# private program folders (so no env.ini is found and nothing of the build
# folder is read), and runs them alternately, the order swapped every round,
# each run in a fresh runtime folder so that no copy sees another. One
# unmeasured run of each warms the caches. bench_firstpaint times each run
# (see bench/firstpaint/firstpaint.cpp). The second starts hand off to one
# copy kept running for them in a runtime folder of its own, on an Xvfb of
# its own, so that its window coming forward draws nothing where the first
# paints are watched; one of them runs in every round. It prints every run
# and then the medians: first paint, the ratio of the two, the difference in
# peak RSS, and the second start's hand-off against the first paint.
#
# On a busy machine the wall times wander by a tenth either way; instruction
# counts do not. For those, and for where the time goes, run one start-up
# under callgrind on the same display (the probe ends it after its first frame):
#   bench_firstpaint --settle 500 --timeout 120000 \
#     valgrind --tool=callgrind --callgrind-out-file=start.out <private copy of the program>
#   callgrind_annotate --inclusive=yes start.out | head -60
#
# Needs: Xvfb (xvfb), the X11 and XDamage development files (libx11-dev,
# libxdamage-dev), all in scripts/install-deps.
set -euo pipefail

build=${1:-build}
runs=${2:-15}
probe="$build/bench/firstpaint/bench_firstpaint"
program=${PROGRAM:-$build/dravolin-config}
bare="$build/bench/firstpaint/bench_bare_window"
for file in "$probe" "$program" "$bare"; do
  [[ -x "$file" ]] || { echo "missing $file: build first (see the top of $0)" >&2; exit 2; }
done
((runs >= 11)) || { echo "at least 11 runs, for a median worth the name" >&2; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/config" "$work/bare"
cp "$program" "$work/config/"
cp "$bare" "$work/bare/"

start_xvfb() { # name -> prints the display, ":N"
  # The server picks a free display number itself and writes it to fd 3.
  exec 3> "$work/display.$1"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.$1.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 100); do
    [[ -s "$work/display.$1" ]] && break
    sleep 0.05
  done
  [[ -s "$work/display.$1" ]] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.$1.log" >&2; exit 2; }
}
start_xvfb paint
start_xvfb handoff
export DISPLAY=":$(head -n1 "$work/display.paint")"
handoff_display=":$(head -n1 "$work/display.handoff")"
# The real platform, whatever the calling shell set for tests.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_FONT_DPI WAYLAND_DISPLAY

run_one() { # name folder/binary -> appends "paint_ms vmhwm_kb" to $work/results.<name>
  local name=$1 binary=$2 runtime line
  runtime=$(mktemp -d "$work/runtime.XXXXXX")
  chmod 700 "$runtime"
  line=$(XDG_RUNTIME_DIR="$runtime" "$probe" "$binary")
  rm -rf "$runtime"
  echo "$name $line"
  [[ $line =~ paint_ms=([0-9.]+)\ vmhwm_kb=([0-9]+) ]] || { echo "unexpected: $line" >&2; exit 1; }
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}" >>"$work/results.$name"
}

# The copy the second starts hand off to, with its window painted.
handoff_runtime=$(mktemp -d "$work/runtime.XXXXXX")
chmod 700 "$handoff_runtime"
line=$(DISPLAY=$handoff_display XDG_RUNTIME_DIR="$handoff_runtime" "$probe" --leave-running "$work/config/dravolin-config")
[[ $line =~ pid=([0-9]+) ]] || { echo "the running copy did not start: $line" >&2; exit 1; }
pids+=("${BASH_REMATCH[1]}")

run_handoff() { # appends "exit_ms maxrss_kb" to $work/results.handoff
  local line
  line=$(DISPLAY=$handoff_display XDG_RUNTIME_DIR="$handoff_runtime" "$probe" --until-exit "$work/config/dravolin-config")
  echo "handoff $line"
  [[ $line =~ exit_ms=([0-9.]+)\ maxrss_kb=([0-9]+)\ status=0 ]] || { echo "no hand-off: $line" >&2; exit 1; }
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}" >>"$work/results.handoff"
}

run_one warm-up "$work/config/dravolin-config" >/dev/null
run_one warm-up "$work/bare/bench_bare_window" >/dev/null
run_handoff >/dev/null
rm -f "$work/results.handoff"
for ((round = 0; round < runs; round++)); do
  if ((round % 2 == 0)); then
    run_one config "$work/config/dravolin-config"
    run_handoff
    run_one bare "$work/bare/bench_bare_window"
  else
    run_one bare "$work/bare/bench_bare_window"
    run_handoff
    run_one config "$work/config/dravolin-config"
  fi
done

median() { # column of file
  sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
config_paint=$(median "$work/results.config" 1)
bare_paint=$(median "$work/results.bare" 1)
config_rss=$(median "$work/results.config" 2)
bare_rss=$(median "$work/results.bare" 2)
handoff_exit=$(median "$work/results.handoff" 1)
handoff_rss=$(median "$work/results.handoff" 2)
echo
echo "median of $runs runs each:"
awk -v cp="$config_paint" -v bp="$bare_paint" -v cr="$config_rss" -v br="$bare_rss" \
  -v he="$handoff_exit" -v hr="$handoff_rss" 'BEGIN {
  printf "  first paint: dravolin-config %.1f ms, bare %.1f ms, ratio %.2f\n", cp, bp, cp / bp
  printf "  peak RSS:    dravolin-config %.1f MB, bare %.1f MB, difference %.1f MB\n", cr / 1024, br / 1024, (cr - br) / 1024
  printf "  second start: handed off and ended in %.1f ms, %.2f of the first paint; peak RSS %.1f MB\n", he, he / cp, hr / 1024
}'
