#!/usr/bin/env bash
# readme_text.sh OUT: the release's README.txt, written to OUT: docs/README-admin.md with each
# line longer than 100 characters broken at its last blank that fits (at 100 characters where
# none does), each further part indented by two blanks, and the CRLF line ends of Windows text
# files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
awk -v width=100 '{
  line = $0; indent = ""
  while (length(indent line) > width) {
    room = width - length(indent); cut = 0
    for (i = room + 1; i > 1; i--) if (substr(line, i, 1) == " ") { cut = i; break }
    if (cut) { print indent substr(line, 1, cut - 1); line = substr(line, cut + 1) }
    else { print indent substr(line, 1, room); line = substr(line, room + 1) }
    indent = "  "
  }
  print indent line
}' "$root/docs/README-admin.md" | sed 's/\r*$/\r/' >"$1"
