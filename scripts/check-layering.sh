#!/usr/bin/env bash
# Fails when a subsystem includes a platform library, the platform includes a subsystem, or the script
# runner includes more than the host.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root/src" || exit 1
bad=0
libs='#include *[<"](opencv2|dlib|SDL|EGL|GLES|GL/|png\.h|libdeflate)'
if grep -rnE "$libs" host script app notify collection scan photo face settings 2>/dev/null; then
  echo "a host or subsystem file includes a platform library"; bad=1
fi
if grep -rnE '#include *"(app|notify|collection|scan|photo|face|settings)/' platform 2>/dev/null; then
  echo "a platform file includes a subsystem"; bad=1
fi
if grep -rnE '#include *"(app|notify|collection|scan|photo|face|settings|platform|main)/' script 2>/dev/null; then
  echo "a script-runner file includes more than the host"; bad=1
fi
exit $bad
