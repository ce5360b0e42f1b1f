#!/usr/bin/env bash
# debug_link_check.sh OBJDUMP PROGRAM: passes when PROGRAM carries no symbols and no debug
# information, and its GNU debug link names PROGRAM.debug beside it with that file's checksum,
# and that file holds the symbols and the debug information.
set -u
objdump=$1; program=$2
objcopy=${objdump%objdump}objcopy
debug=$program.debug
status=0
fail() { echo "$*"; status=1; }

[ -f "$debug" ] || { echo "missing: $debug"; exit 1; }
"$objdump" -t "$program" | grep -qx 'no symbols' || fail "$program has a symbol table"
"$objdump" -h "$program" | grep -q ' \.debug_' && fail "$program has debug sections"
"$objdump" -h "$debug" | grep -q ' \.debug_info ' || fail "$debug has no debug information"
"$objdump" -t "$debug" | grep -Eq ' _?main$' || fail "$debug has no symbol for main"

# The link: the file's name, NUL-padded to a multiple of four bytes, then its CRC-32 (the
# checksum that gzip keeps in its trailer) in little-endian order.
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
"$objcopy" --dump-section .gnu_debuglink="$work/link" "$program" "$work/copy" 2>/dev/null ||
  { echo "$program has no .gnu_debuglink section"; exit 1; }
name=$(tr '\0' '\n' <"$work/link" | head -n 1)
[ "$name" = "$(basename "$debug")" ] || fail "the debug link names '$name', not $(basename "$debug")"
offset=$(( (${#name} + 1 + 3) / 4 * 4 ))
linked=$(tail -c +$((offset + 1)) "$work/link" | head -c 4 | od -An -tx1 | tr -d ' \n')
actual=$(gzip -c <"$debug" | tail -c 8 | head -c 4 | od -An -tx1 | tr -d ' \n')
[ "$linked" = "$actual" ] || fail "the debug link's checksum $linked is not $debug's ($actual)"
[ $status = 0 ] && echo "stripped; $(basename "$debug") linked, checksum $actual"
exit $status
