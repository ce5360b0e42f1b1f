#!/usr/bin/env bash
# imports_check.sh OBJDUMP PROGRAM VERSION [FLAG...] [--symbol NAME...]: passes when PROGRAM
# imports nothing but Windows' own DLLs, so that it runs as one file on any workstation; when its
# header declares the console subsystem and VERSION (e.g. 6.1) as both its subsystem and its OS
# version; when its header's DllCharacteristics carry every FLAG (as objdump names them, e.g.
# DYNAMIC_BASE); and when its debug file PROGRAM.debug defines every symbol NAME (as the hardened
# code's checks, e.g. __stack_chk_fail, show that they were compiled in).
set -u
objdump=$1; program=$2; version=$3; shift 3
flags_wanted=(); symbols_wanted=()
while [ $# -gt 0 ]; do
  if [ "$1" = --symbol ]; then symbols_wanted+=("$2"); shift 2; else flags_wanted+=("$1"); shift; fi
done
allowed='^(kernel32|advapi32|msvcrt|user32|ntdll|secur32)\.dll$'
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

field() { sed -n "s/^$1[[:space:]]\+//p" <<<"$header" | head -n 1; }
subsystem=$(field Subsystem)
case $subsystem in
  *"(Windows CUI)") echo "subsystem: console" ;;
  *) echo "subsystem is not the console: $subsystem"; status=1 ;;
esac
for kind in OSystem:OS Subsystem:subsystem; do
  declared=$(field "Major${kind%%:*}Version").$(field "Minor${kind%%:*}Version")
  if [ "$declared" = "$version" ]; then
    echo "${kind#*:} version: $declared"
  else
    echo "${kind#*:} version is $declared, not $version"; status=1
  fi
done

# lines LIST PREFIX YES NO ITEM...: for each ITEM, whether it (led by PREFIX, a pattern) is a
# line of LIST.
lines() {
  local list=$1 prefix=$2 yes=$3 no=$4 item; shift 4
  for item; do
    if grep -Eqx "$prefix$item" <<<"$list"; then echo "$yes: $item"; else echo "$no: $item"; status=1; fi
  done
}
# objdump lists the set flags one a line below the DllCharacteristics line.
flags=$(sed -n '/^DllCharacteristics/,/^[^[:space:]]/{/^[[:space:]]/p}' <<<"$header" | tr -d '[:blank:]')
lines "$flags" "" "flag set" "flag NOT set" "${flags_wanted[@]}"
# Defined symbols as the symbol table shows them: the 32-bit platform's carry a leading underscore.
defined=$("$objdump" -t "$program.debug" 2>/dev/null | sed -n 's/.*(sec  *[1-9][0-9]*).* \([^ ]*\)$/\1/p')
lines "$defined" "_?" "compiled in" "NOT compiled in" "${symbols_wanted[@]}"
exit $status
