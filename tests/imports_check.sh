#!/usr/bin/env bash
# imports_check.sh OBJDUMP PROGRAM [FLAG...]: passes when PROGRAM imports nothing but Windows'
# own DLLs, so that it runs as one file on any workstation, and when its header's
# DllCharacteristics carry every FLAG (as objdump names them, e.g. DYNAMIC_BASE).
set -u
objdump=$1; program=$2; shift 2
allowed='^(kernel32|advapi32|msvcrt|user32|ntdll)\.dll$'
header=$("$objdump" -p "$program")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$header")
[ -n "$imports" ] || { echo "no import table found in $program"; exit 1; }
status=0
while read -r dll; do
  if echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
    echo "system DLL: $dll"
  else
    echo "NOT a system DLL: $dll"; status=1
  fi
done <<<"$imports"
# objdump lists the set flags one a line below the DllCharacteristics line.
flags=$(sed -n '/^DllCharacteristics/,/^[^[:space:]]/{/^[[:space:]]/p}' <<<"$header" | tr -d '[:blank:]')
for flag in "$@"; do
  if grep -qx "$flag" <<<"$flags"; then
    echo "flag set: $flag"
  else
    echo "flag NOT set: $flag"; status=1
  fi
done
exit $status
