#!/usr/bin/env bash
# Package benchmark: vynpack against zip/unzip on the same files, side by side in one run.
#   bench/package_bench.sh BUILD_DIR [--all | --silesia5] [--runs N]
# BUILD_DIR holds tools/vynpack/vynpack and the stub beside it, tools/vynpack/vynsetup (a release build is the
# fair one). By default the corpus subset canterbury + calgary; --all adds large,
# artificial and the expanded silesia files; --silesia5 takes dickens, mr, ooffice, x-ray
# and xml alone. Build times are the best of N runs (default 3), wall clock. Install times
# run the installer (with all threads, and with VYN_THREADS=1) and unzip in turn, N runs
# each (at least 5), and give the medians and the median of the ratios pair by pair, so a
# drift of the machine's speed touches both sides alike. Peak memory is the maximum
# resident set from /usr/bin/time -v.
set -euo pipefail

build=${1:?usage: package_bench.sh BUILD_DIR [--all] [--runs N]}
shift
sets="canterbury calgary"
runs=3
while [ $# -gt 0 ]; do
  case $1 in
    --all) sets="canterbury calgary large artificial silesia"; shift ;;
    --silesia5) sets="silesia/dickens silesia/mr silesia/ooffice silesia/x-ray silesia/xml"; shift ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
vynpack=$(cd "$build" && pwd)/tools/vynpack/vynpack
stub=$(cd "$build" && pwd)/tools/vynpack/vynsetup
corpus=$(cd "$(dirname "$0")/../../shared/corpus" 2>/dev/null && pwd || echo /work/shared/corpus)
work=$(mktemp -d "${TMPDIR:-/tmp}/vyn-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The payload: the chosen sets (a folder of the corpus, or SET/NAME for one file of it)
# copied flat under 8.3 names, so that zip and vynpack see exactly the same files.
mkdir -p "$work/files"
n=0
for set in $sets; do
  if [ -d "$corpus/$set" ]; then members=("$corpus/$set"/*); else members=("$corpus/$set"*); fi
  for f in "${members[@]}"; do
    case $f in */SHA1SUM) continue ;; esac
    n=$((n + 1))
    name=$(printf 'F%04d.DAT' "$n")
    case $f in
      *.bz2) bzip2 -dc "$f" > "$work/files/$name" ;;
      *) cp "$f" "$work/files/$name" ;;
    esac
  done
done
script="$work/bench.vyn"
: > "$script"
for f in "$work"/files/*; do
  printf 'FILE "%s" FROM "files/%s" TIME "2000-01-01 00:00:00"\n' "${f##*/}" "${f##*/}" >> "$script"
done
echo "END" >> "$script"
payload=$(cat "$work"/files/* | wc -c)

now() { date +%s.%N; }
# best_time CMD...: the smallest wall time of $runs runs, in seconds.
best_time() {
  local best="" t0 t1 t
  for _ in $(seq "$runs"); do
    t0=$(now); "$@" > /dev/null 2>&1; t1=$(now)
    t=$(echo "$t1 - $t0" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}
size() { stat -c %s "$1"; }
ratio() { echo "scale=3; $1 / $2" | bc -l; }
peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }

cd "$work"
t_max=$(best_time "$vynpack" build bench.vyn -o max.pkg --package-only --level max -q)
t_default=$(best_time "$vynpack" build bench.vyn -o default.pkg --package-only -q)
t_speed=$(best_time "$vynpack" build bench.vyn -o speed.pkg --package-only --favor speed -q)
"$vynpack" build bench.vyn -o SETUP --stub "$stub" -q
"$vynpack" build bench.vyn -o SPEED --stub "$stub" --favor speed -q
t_zip=$(best_time sh -c 'rm -f bench.zip && zip -9 -r -q bench.zip files')

setup_run() { rm -rf out && mkdir out && cd out && ../SETUP /D < /dev/null; cd ..; }
setup1_run() { rm -rf out && mkdir out && cd out && VYN_THREADS=1 ../SETUP /D < /dev/null; cd ..; }
speed1_run() { rm -rf out && mkdir out && cd out && VYN_THREADS=1 ../SPEED /D < /dev/null; cd ..; }
unzip_run() { rm -rf out && mkdir out && cd out && unzip -o -q ../bench.zip; cd ..; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# paired A B: A and B in turn, max(runs, 5) times each; prints the median wall times of A
# and of B and the median of the ratios A/B of each pair.
paired() {
  local a=$1 b=$2 t0 t1 ta tb i
  : > pairs
  for i in $(seq "$((runs > 5 ? runs : 5))"); do
    t0=$(now); $a > /dev/null 2>&1; t1=$(now); ta=$(echo "$t1 - $t0" | bc -l)
    t0=$(now); $b > /dev/null 2>&1; t1=$(now); tb=$(echo "$t1 - $t0" | bc -l)
    echo "$ta $tb $(echo "$ta / $tb" | bc -l)" >> pairs
  done
  echo "$(cut -d' ' -f1 pairs | median) $(cut -d' ' -f2 pairs | median) $(cut -d' ' -f3 pairs | median)"
}
setup_run > /dev/null 2>&1 && unzip_run > /dev/null 2>&1  # warm the page cache
read -r t_setup t_unzip r_setup <<< "$(paired setup_run unzip_run)"
read -r t_setup1 t_unzip1 r_setup1 <<< "$(paired setup1_run unzip_run)"
read -r t_speed1 t_unzip2 r_speed1 <<< "$(paired speed1_run unzip_run)"
rm -rf out && mkdir out && cd out
setup_peak=$(peak_kib ../SETUP /D < /dev/null)
setup1_peak=$(VYN_THREADS=1 peak_kib ../SETUP /D < /dev/null)
unzip_peak=$(peak_kib unzip -o -q ../bench.zip)
cd .. && rm -rf out
extract_peak=$(peak_kib "$vynpack" extract SETUP -d out)
test_peak=$(peak_kib "$vynpack" test SETUP)
rm -rf out
pack_peak=$(peak_kib "$vynpack" build bench.vyn -o peak.pkg --package-only -q)
cores=$(nproc)

echo "payload: $n files, $payload bytes ($sets); $cores cores; builds best of $runs runs, installs median of pairs"
printf '%-44s %12s %12s %8s\n' "" "vyn" "zip" "ratio"
printf '%-44s %12d %12d %8s\n' "size, vynpack --level max vs zip -9" "$(size max.pkg)" "$(size bench.zip)" "$(ratio "$(size max.pkg)" "$(size bench.zip)")"
printf '%-44s %12d %12d %8s\n' "size, vynpack default level vs zip -9" "$(size default.pkg)" "$(size bench.zip)" "$(ratio "$(size default.pkg)" "$(size bench.zip)")"
printf '%-44s %12d %12d %8s\n' "size, vynpack --favor speed vs zip -9" "$(size speed.pkg)" "$(size bench.zip)" "$(ratio "$(size speed.pkg)" "$(size bench.zip)")"
printf '%-44s %12.3f %12.3f %8s\n' "build s, default level ($cores jobs) vs zip -9" "$t_default" "$t_zip" "$(ratio "$t_default" "$t_zip")"
printf '%-44s %12.3f %12.3f %8s\n' "build s, --favor speed ($cores jobs) vs zip -9" "$t_speed" "$t_zip" "$(ratio "$t_speed" "$t_zip")"
printf '%-44s %12.3f %12.3f %8s\n' "build s, --level max ($cores jobs) vs zip -9" "$t_max" "$t_zip" "$(ratio "$t_max" "$t_zip")"
printf '%-44s %12.3f %12.3f %8.3f\n' "install s, SETUP /D (all threads) vs unzip -o" "$t_setup" "$t_unzip" "$r_setup"
printf '%-44s %12.3f %12.3f %8.3f\n' "install s, SETUP /D (1 thread) vs unzip -o" "$t_setup1" "$t_unzip1" "$r_setup1"
printf '%-44s %12.3f %12.3f %8.3f\n' "  the same, --favor speed (deflate)" "$t_speed1" "$t_unzip2" "$r_speed1"
printf '%-44s %12s %12s %8s\n' "install peak memory KiB, SETUP vs unzip" "$setup_peak" "$unzip_peak" "$(ratio "$setup_peak" "$unzip_peak")"
printf '%-44s %12s %12s %8s\n' "  the same, SETUP with 1 thread" "$setup1_peak" "$unzip_peak" "$(ratio "$setup1_peak" "$unzip_peak")"
printf '%-44s %12s\n' "installer peak memory, KiB (limit 4096)" "$(( setup_peak > setup1_peak ? setup_peak : setup1_peak ))"
printf '%-44s %12s\n' "vynpack extract / test peak memory, KiB" "$extract_peak / $test_peak"
printf '%-44s %12s\n' "vynpack build peak memory, KiB" "$pack_peak"
printf '%-44s %12d\n' "stub bytes ($stub)" "$(size "$stub")"
