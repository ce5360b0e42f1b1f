#!/usr/bin/env bash
# readme_text_check.sh FILE: passes when FILE is the release's README.txt: every line at most 100
# characters and ended by CRLF, its text that of docs/README-admin.md but for the blanks and line
# breaks of the wrapping.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
file=$1
status=0
fail() { echo "$*"; status=1; }
[ "$(grep -c $'\r$' "$file")" = "$(wc -l <"$file")" ] || fail "README.txt has lines without CRLF"
long=$(tr -d '\r' <"$file" | awk 'length > 100 { print NR }' | paste -sd' ')
[ -z "$long" ] || fail "README.txt has lines longer than 100 characters: $long"
tr -d ' \r\n' <"$file" | cmp -s - <(tr -d ' \n' <"$root/docs/README-admin.md") ||
  fail "README.txt is not docs/README-admin.md"
exit $status
