#!/usr/bin/env bash
# DOS install speed: the DOS stub installing 1.5 MiB (the first 512 KiB of dickens, mr and
# ooffice) in DOSBox at cycles=fixed 20000, one installer per method: the classic methods
# (--methods classic), deflate (--favor speed) and the default (LZMA where it is smallest).
#   bench/dos_install_bench.sh BUILD_DIR [--runs N] [--only "classic speed default"]
# Each DOSBox run is timed on the wall clock, the installers and an empty run (DOSBox's own
# start and exit) in turn, N rounds (default 3); the report gives each installer's median,
# the median of the empty runs, and seconds per MiB and MiB/s with and without that start.
# At fixed cycles DOSBox paces the emulated machine to the wall clock, so the figures hold
# while the host keeps up (a loaded host makes them larger, never smaller).
set -euo pipefail

build=${1:?usage: dos_install_bench.sh BUILD_DIR [--runs N]}
shift
runs=3
methods="classic speed default"
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --only) methods=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
build=$(cd "$build" && pwd)
vynpack=$build/tools/vynpack/vynpack
stub=$build/dos/bin/VYNSETUP.EXE
corpus=$(cd "$(dirname "$0")/../../shared/corpus" 2>/dev/null && pwd || echo /work/shared/corpus)
command -v dosbox > /dev/null || { echo "dosbox is not on PATH" >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/vyn-dosbench.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/files"
script="$work/bench.vyn"
: > "$script"
for name in dickens mr ooffice; do
  upper=$(echo "$name" | tr a-z A-Z)
  { bzip2 -dc "$corpus/silesia/$name.bz2" || true; } | head -c 524288 > "$work/files/$upper.DAT"
  printf 'FILE "%s.DAT" FROM "files/%s.DAT" TIME "2000-01-01 00:00:00"\n' "$upper" "$upper" >> "$script"
done
echo "END" >> "$script"
payload=$(cat "$work"/files/* | wc -c)

cd "$work"
"$vynpack" build bench.vyn -o classic.exe --stub "$stub" --methods classic -q
"$vynpack" build bench.vyn -o speed.exe --stub "$stub" --favor speed -q
"$vynpack" build bench.vyn -o default.exe --stub "$stub" -q

# A DOSBox folder for one run: the installer as C:\SETUP.EXE (none for the empty run), an
# autoexec that runs it into C:\OUT with /D and exits.
prepare() {
  local run=$work/run-$1
  rm -rf "$run" && mkdir -p "$run/c/OUT"
  [ "$1" = empty ] || cp "$work/$1.exe" "$run/c/SETUP.EXE"
  {
    printf '[sdl]\noutput=surface\n[render]\nframeskip=0\n[mixer]\nnosound=true\n'
    printf '[cpu]\ncore=normal\ncycles=fixed 20000\n[autoexec]\n@echo off\n'
    printf 'mount c "%s/c"\nc:\ncd \\OUT\n' "$run"
    [ "$1" = empty ] || printf 'C:\\SETUP.EXE /D > C:\\LOG.TXT\n'
    printf 'exit\n'
  } > "$run/dosbox.conf"
}
now() { date +%s.%N; }
dosbox_run() {
  local run=$work/run-$1 t0 t1
  prepare "$1"
  t0=$(now)
  HOME=$run SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    dosbox -conf "$run/dosbox.conf" -noconsole -exit > "$run/dosbox.log" 2>&1
  t1=$(now)
  echo "$t1 - $t0" | bc -l
}
check_run() {
  local f
  for f in "$work"/files/*; do
    cmp -s "$f" "$work/run-$1/c/OUT/${f##*/}" || { echo "$1: ${f##*/} differs after the install" >&2; exit 1; }
  done
}
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

for r in $(seq "$runs"); do
  dosbox_run empty >> times-empty
  for m in $methods; do
    dosbox_run "$m" >> "times-$m"
    check_run "$m"
  done
done
t_empty=$(median < times-empty)
mib=$(echo "$payload / 1048576" | bc -l)
echo "DOSBox cycles=fixed 20000: $payload bytes installed ($(printf '%.3f' "$mib") MiB), median of $runs runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-34s %10s %10s %10s %10s %10s\n' "installer" "bytes" "wall s" "s/MiB" "MiB/s" "MiB/s net"
printf '%-34s %10s %10.3f\n' "empty run (DOSBox start and exit)" "-" "$t_empty"
for m in $methods; do
  t=$(median < "times-$m")
  case $m in
    classic) label="classic methods (--methods classic)" ;;
    speed) label="deflate (--favor speed)" ;;
    default) label="default (LZMA where smallest)" ;;
  esac
  printf '%-34s %10d %10.3f %10.3f %10.3f %10.3f\n' "$label" "$(stat -c %s "$m.exe")" "$t" \
    "$(echo "$t / $mib" | bc -l)" "$(echo "$mib / $t" | bc -l)" "$(echo "$mib / ($t - $t_empty)" | bc -l)"
done
