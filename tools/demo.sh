#!/usr/bin/env bash
# demo.sh BUILD_DIR: runs the real korvane.exe under Wine against the simulated provider on a
# scratch copy of the bundled sample store: a listing of every profile's sections, as text and as
# the CSV table of a fleet inventory, a locate run, a delete run, what the delete changed in the
# store, a restore from the backup and a locate run whose exit status tells the outcome, and a
# delete over every profile, which leaves the first delete's backup alone.
set -u
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$build/wine/demo
work=$build/demo
run() { "$root/tools/wine-run" "$prefix" "$@"; }
stop() { WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1; return 0; }
trap stop EXIT

rm -rf "$work" && mkdir -p "$work"
cp "$root/sim/sample-store.json" "$work/store.json"
cp "$work/store.json" "$work/store-before.json"

export WINEPREFIX=$prefix
provider=$(run winepath -w "$build/simprovider.dll" 2>/dev/null | tr -d '\r')
export SIMPROVIDER_STORE=$(run winepath -w "$work/store.json" 2>/dev/null | tr -d '\r')
export SIMPROVIDER_JOURNAL=$(run winepath -w "$work/journal.txt" 2>/dev/null | tr -d '\r')

# Register the simulated provider the way a mail client registers its provider module.
run reg add 'HKLM\Software\Clients\Mail\Microsoft Outlook' /v DllPathEx /t REG_EXPAND_SZ \
    /d "$provider" /f /reg:32 >/dev/null 2>&1

tag=6620001E
echo "== korvane -a -l   (list every property of each account's section, in every profile)"
run "$build/korvane.exe" -a -l | tr -d '\r'
echo
echo "== korvane -a -l -c   (the same as a CSV table: one row per property, for fleet inventories)"
run "$build/korvane.exe" -a -l -c | tr -d '\r'
echo
echo "== korvane $tag   (locate the property in every Exchange account of the default profile)"
run "$build/korvane.exe" $tag | tr -d '\r'
echo
echo "== korvane -d $tag   (back the profile up, then delete the property)"
run "$build/korvane.exe" -d $tag | tr -d '\r'
echo
echo "== korvane $tag   (again: the property is gone)"
run "$build/korvane.exe" $tag | tr -d '\r'
echo
echo "== What the delete changed in the provider's store ($work/store.json)"
echo "Profiles before: $(grep -o '"name": "[^"]*"' "$work/store-before.json" | cut -d'"' -f4 | paste -sd, -)"
echo "Profiles after:  $(grep -o '"name": "[^"]*"' "$work/store.json" | cut -d'"' -f4 | paste -sd, -)"
echo "Each account's 0x$tag is gone from the profile; the backup profile keeps it:"
diff -u "$work/store-before.json" "$work/store.json" | tail -n +3
echo
echo "== korvane -r $tag   (put the property back from the newest backup that holds it)"
run "$build/korvane.exe" -r $tag | tr -d '\r'
echo
echo "== korvane -e $tag   (again: the property is back; with -e the exit status tells it)"
run "$build/korvane.exe" -e $tag | tr -d '\r'
echo "Exit status: ${PIPESTATUS[0]} (0 not found, 1 found, 2 a failure, 3 no profile)"
echo
echo "== korvane -a -d $tag   (every profile but the backup: back each up, then delete)"
run "$build/korvane.exe" -a -d $tag | tr -d '\r'
echo
echo "Profiles now:    $(grep -o '"name": "[^"]*"' "$work/store.json" | cut -d'"' -f4 | paste -sd, -)"
exit 0
