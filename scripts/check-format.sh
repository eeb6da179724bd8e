#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it with the project's
# .clang-format, and names each such file: check-format.sh [ROOT]. Mend one with `clang-format -i FILE`.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 1
command -v clang-format >/dev/null || {
  echo "check-format: clang-format is not installed (scripts/setup.sh installs it)"
  exit 1
}

unformatted=0
while IFS= read -r -d '' file; do
  if ! clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "check-format: $file is not formatted"
    unformatted=$((unformatted + 1))
  fi
done < <(find src tests bench tools fuzz -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)

if ((unformatted)); then
  echo "check-format: $unformatted file(s) differ from clang-format; run clang-format -i on them"
  exit 1
fi
echo "check-format: every C++ file is formatted"
