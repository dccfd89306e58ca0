#!/bin/sh
# Builds the demo installer with the vynpack of a build directory into a fresh directory
# and runs it there, interactively; drive C: is that directory.
#   examples/demo/run-demo.sh build/release [/D | /V]
set -eu
build=${1:?usage: run-demo.sh BUILD_DIR [installer switches]}
shift
vynpack=$(cd "$build" && pwd)/tools/vynpack/vynpack
demo=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/vyn-demo.XXXXXX")
"$vynpack" build "$demo/demo.vyn" -o "$dir/SETUP"
echo "Running $dir/SETUP (drive C: is $dir)"
cd "$dir"
status=0
./SETUP "$@" || status=$?
echo "SETUP ended with exit code $status; the installed files are in $dir"
exit $status
