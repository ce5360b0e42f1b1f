#!/usr/bin/env bash
# imports_check.sh OBJDUMP PROGRAM CRT VERSION [FLAG...] [--symbol NAME...]: passes when PROGRAM
# imports no DLL but those that the system always takes from its own folder (kernel32, advapi32,
# user32, and the C runtime that CRT names: msvcrt, or ucrt for ucrtbase and its api-ms-win-crt
# sets), so that it runs as one file on any workstation and no DLL beside it is ever loaded for
# it; when its header declares the console subsystem and VERSION (e.g. 6.1) as both its subsystem
# and its OS version; when its header's DllCharacteristics carry every FLAG (as objdump names
# them, e.g. DYNAMIC_BASE); and when its debug file PROGRAM.debug defines every symbol NAME (as
# the hardened code's checks, e.g. __stack_chk_fail, show that they were compiled in).
# imports_check.sh --imports OBJDUMP PROGRAM CRT: the imports alone, naming only a DLL that is
# not allowed: the build's own check.
set -u
imports_only=false
if [ "$1" = --imports ]; then imports_only=true; shift; fi
objdump=$1; program=$2; crt=$3
if $imports_only; then shift 3; else version=$4; shift 4; fi
flags_wanted=(); symbols_wanted=()
while [ $# -gt 0 ]; do
  if [ "$1" = --symbol ]; then symbols_wanted+=("$2"); shift 2; else flags_wanted+=("$1"); shift; fi
done
case $crt in
  msvcrt) runtime='msvcrt' ;;
  ucrt) runtime='ucrtbase|api-ms-win-crt-[a-z0-9-]+' ;;
  *) echo "unknown C runtime: $crt"; exit 2 ;;
esac
allowed="^(kernel32|advapi32|user32|$runtime)\.dll\$"
header=$("$objdump" -p "$program")
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$header")
[ -n "$imports" ] || { echo "no import table found in $program"; exit 1; }
status=0
while read -r dll; do
  if echo "$dll" | tr 'A-Z' 'a-z' | grep -Eq "$allowed"; then
    $imports_only || echo "system DLL: $dll"
  else
    echo "NOT a DLL that the system takes from its own folder: $dll (in $program)"; status=1
  fi
done <<<"$imports"
$imports_only && exit $status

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
