#!/usr/bin/env bash
# imports_check.sh OBJDUMP PROGRAM: passes when PROGRAM imports nothing but Windows' own DLLs,
# so that it runs as one file on any workstation.
set -u
objdump=$1; program=$2
allowed='^(kernel32|advapi32|msvcrt|user32|ntdll)\.dll$'
imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "no import table found in $program"; exit 1; }
status=0
while read -r dll; do
  if echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
    echo "system DLL: $dll"
  else
    echo "NOT a system DLL: $dll"; status=1
  fi
done <<<"$imports"
exit $status
