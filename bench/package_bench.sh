#!/usr/bin/env bash
# Package benchmark: vynpack against zip/unzip on the same files, side by side in one run.
#   bench/package_bench.sh BUILD_DIR [--all] [--runs N]
# BUILD_DIR holds tools/vynpack/vynpack and the stub beside it, tools/vynpack/vynsetup (a release build is the
# fair one). By default the corpus subset canterbury + calgary; --all adds large,
# artificial and the expanded silesia files. Times are the best of N runs (default 3),
# wall clock; peak memory is the maximum resident set from /usr/bin/time -v.
set -euo pipefail

build=${1:?usage: package_bench.sh BUILD_DIR [--all] [--runs N]}
shift
sets="canterbury calgary"
runs=3
while [ $# -gt 0 ]; do
  case $1 in
    --all) sets="canterbury calgary large artificial silesia"; shift ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
vynpack=$(cd "$build" && pwd)/tools/vynpack/vynpack
stub=$(cd "$build" && pwd)/tools/vynpack/vynsetup
corpus=$(cd "$(dirname "$0")/../../shared/corpus" 2>/dev/null && pwd || echo /work/shared/corpus)
work=$(mktemp -d "${TMPDIR:-/tmp}/vyn-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The payload: the chosen sets copied flat under 8.3 names, so that zip and vynpack see
# exactly the same files.
mkdir -p "$work/files"
n=0
for set in $sets; do
  for f in "$corpus/$set"/*; do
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
"$vynpack" build bench.vyn -o SETUP --stub "$stub" -q
t_zip=$(best_time sh -c 'rm -f bench.zip && zip -9 -r -q bench.zip files')

setup_run() { rm -rf out && mkdir out && cd out && ../SETUP /D < /dev/null; cd ..; }
unzip_run() { rm -rf out && mkdir out && cd out && unzip -o -q ../bench.zip; cd ..; }
t_setup=$(best_time setup_run)
t_unzip=$(best_time unzip_run)
rm -rf out && mkdir out && cd out
setup_peak=$(peak_kib ../SETUP /D < /dev/null)
cd .. && rm -rf out
pack_peak=$(peak_kib "$vynpack" build bench.vyn -o peak.pkg --package-only -q)
cores=$(nproc)

echo "payload: $n files, $payload bytes ($sets); $cores cores; best of $runs runs"
printf '%-44s %12s %12s %8s\n' "" "vyn" "zip" "ratio"
printf '%-44s %12d %12d %8s\n' "size, vynpack --level max vs zip -9" "$(size max.pkg)" "$(size bench.zip)" "$(ratio "$(size max.pkg)" "$(size bench.zip)")"
printf '%-44s %12d %12d %8s\n' "size, vynpack default level vs zip -9" "$(size default.pkg)" "$(size bench.zip)" "$(ratio "$(size default.pkg)" "$(size bench.zip)")"
printf '%-44s %12.3f %12.3f %8s\n' "build s, default level ($cores jobs) vs zip -9" "$t_default" "$t_zip" "$(ratio "$t_default" "$t_zip")"
printf '%-44s %12.3f %12.3f %8s\n' "build s, --level max ($cores jobs) vs zip -9" "$t_max" "$t_zip" "$(ratio "$t_max" "$t_zip")"
printf '%-44s %12.3f %12.3f %8s\n' "install s, SETUP /D vs unzip -o" "$t_setup" "$t_unzip" "$(ratio "$t_setup" "$t_unzip")"
printf '%-44s %12s\n' "installer peak memory, KiB (limit 4096)" "$setup_peak"
printf '%-44s %12s\n' "vynpack build peak memory, KiB" "$pack_peak"
printf '%-44s %12d\n' "stub bytes ($stub)" "$(size "$stub")"
