#!/usr/bin/env bash
# The dependency rule's check catches a broken include however it is written, and passes on the tree as it
# is: each row plants one include in a copy of src/ and expects the check to fail naming that file and
# line.   planted-violations.sh ROOT
set -euo pipefail
root=${1:?usage: planted-violations.sh ROOT}
check=$root/scripts/check-layering.sh
work=$(mktemp -d /tmp/kivo-layering-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

"$check" "$root" >"$work/clean" || { echo "FAIL: the tree itself breaks the rule:"; cat "$work/clean"; exit 1; }

# file to plant in | the include line | what the check must say
rows=(
  'scan/planted.cpp|#include "platform/print_tracker/print_tracker.h"|src/scan/planted.cpp:1 includes platform/'
  'scan/planted.cpp|#include <platform/print_tracker/print_tracker.h>|src/scan/planted.cpp:1 includes platform/'
  'scan/planted.cpp|#include "../platform/print_tracker/print_tracker.h"|src/scan/planted.cpp:1 includes platform/'
  'host/planted.cpp|#include <app/register.h>|src/host/planted.cpp:1 includes app/'
  'host/ui/planted.cpp|#include "../../scan/register.h"|src/host/ui/planted.cpp:1 includes scan/'
  'platform/planted.cpp|#  include "../collection/save_file.h"|src/platform/planted.cpp:1 includes collection/'
  'run/planted.cpp|#include "./../main/program.h"|src/run/planted.cpp:1 includes main/'
  'photo/planted.cpp|#include <opencv2/core.hpp>|src/photo/planted.cpp:1: a platform library'
)
for row in "${rows[@]}"; do
  IFS='|' read -r file line expected <<<"$row"
  rm -rf "$work/tree"
  mkdir "$work/tree"
  cp -r "$root/src" "$work/tree/src"
  printf '%s\n' "$line" >"$work/tree/src/$file"
  status=0
  "$check" "$work/tree" >"$work/out" 2>&1 || status=$?
  if [ "$status" = 0 ] || ! grep -qF "$expected" "$work/out"; then
    echo "FAIL: '$line' in src/$file: exit $status, expected a line with '$expected'; the check said:"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done
echo "${#rows[@]} planted includes, $failures not caught"
exit $((failures > 0))
