#!/usr/bin/env bash
# The menu entry and the AppStream metainfo pass the desktop's own validators (skipped, code 77, when the
# Debian packages desktop-file-utils and appstream are not installed).
#   desktop-entry.sh DESKTOP_FILE METAINFO_FILE
set -euo pipefail
desktop=${1:?usage: desktop-entry.sh DESKTOP_FILE METAINFO_FILE}
metainfo=${2:?usage: desktop-entry.sh DESKTOP_FILE METAINFO_FILE}
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool (scripts/setup.sh installs it)"; exit 77; }
done
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$metainfo"
echo "desktop-entry: $desktop and $metainfo are valid"
