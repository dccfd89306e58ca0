#!/bin/sh
# Builds the demo installer with the vynpack of a build directory into a fresh directory
# and runs it there, interactively; drive C: is that directory. When standard input is
# not a terminal (a CI job, a shell with no input), the answers are given for the user:
# y to go on, Enter for the default directory, y for the manual.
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
if [ -t 0 ]; then
  ./SETUP "$@" || status=$?
else
  echo "Standard input is not a terminal: answering y, Enter, y"
  printf 'y\ny' | ./SETUP "$@" || status=$?
fi
echo "SETUP ended with exit code $status; the installed files are in $dir"
exit $status
