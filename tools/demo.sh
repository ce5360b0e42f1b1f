#!/usr/bin/env bash
# demo.sh BUILD_DIR [RECORD_DIR]: runs the real korvane.exe under Wine against the simulated
# provider on a scratch copy of the bundled sample store: a listing of every profile's sections
# (as text and as the CSV table of a fleet inventory), a locate run, what a delete run would do
# (-n, which changes nothing), the delete run, what it changed in the store, a restore from the
# backup and a locate run whose exit status tells the outcome, the delete and the restore again
# (the delete as a CSV table), a delete over every profile, which leaves the first delete's backup
# alone, and last the housekeeping that keeps each profile's newest backup.
# With RECORD_DIR, each run of the tool is also kept there, N.args (its arguments, one a line)
# and N.out (its output), for the check of the documents' samples; that demo has a Wine prefix
# and scratch folder of its own.
set -u
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
record=${2:-}
if [ -n "$record" ]; then
  mkdir -p "$record" && record=$(cd "$record" && pwd)
  prefix=$build/wine/demo-recorded
  work=$record/work
else
  prefix=$build/wine/demo
  work=$build/demo
fi
run() { "$root/tools/wine-run" "$prefix" "$@"; }
stop() { WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1; return 0; }
trap stop EXIT

# korvane ARGS...: one run of the tool, its output shown (and kept with RECORD_DIR); its exit
# status is the tool's.
runs=0
korvane() {
  local status
  runs=$((runs + 1))
  run "$build/korvane.exe" "$@" | tr -d '\r' >"$work/run.out"
  status=${PIPESTATUS[0]}
  cat "$work/run.out"
  if [ -n "$record" ]; then
    printf '%s\n' "$@" >"$record/$runs.args"
    cp "$work/run.out" "$record/$runs.out"
  fi
  return "$status"
}

rm -rf "$work" && mkdir -p "$work"
cp "$root/sim/sample-store.json" "$work/store.json"
cp "$work/store.json" "$work/store-before.json"

export WINEPREFIX=$prefix
echo "demo: starting Wine in ${prefix#"$root"/} (its first start sets the prefix up: about a minute)"
provider=$(run winepath -w "$build/simprovider.dll" 2>/dev/null | tr -d '\r')
export SIMPROVIDER_STORE=$(run winepath -w "$work/store.json" 2>/dev/null | tr -d '\r')
export SIMPROVIDER_JOURNAL=$(run winepath -w "$work/journal.txt" 2>/dev/null | tr -d '\r')

# Register the simulated provider the way a mail client registers its provider module.
run reg add 'HKLM\Software\Clients\Mail\Microsoft Outlook' /v DllPathEx /t REG_EXPAND_SZ \
    /d "$provider" /f /reg:32 >/dev/null 2>&1

echo "demo: running korvane.exe (32-bit) on a scratch copy of sim/sample-store.json"
echo
tag=6620001E
echo "== korvane -a -l   (list every property of each account's section, in every profile)"
korvane -a -l
echo
echo "== korvane -a -l -c   (the same as a CSV table: one row per property, for fleet inventories)"
korvane -a -l -c
echo
echo "== korvane $tag   (locate the property in every Exchange account of the default profile)"
korvane $tag
echo
echo "== korvane -n -d $tag   (what if: what the delete would do; nothing is changed)"
korvane -n -d $tag
echo "Profiles still: $(grep -o '"name": "[^"]*"' "$work/store.json" | cut -d'"' -f4 | paste -sd, -)"
echo
echo "== korvane -d $tag   (back the profile up, then delete the property)"
korvane -d $tag
echo
echo "== korvane $tag   (again: the property is gone)"
korvane $tag
echo
echo "== What the delete changed in the provider's store ($work/store.json)"
echo "Profiles before: $(grep -o '"name": "[^"]*"' "$work/store-before.json" | cut -d'"' -f4 | paste -sd, -)"
echo "Profiles after:  $(grep -o '"name": "[^"]*"' "$work/store.json" | cut -d'"' -f4 | paste -sd, -)"
echo "Each account's 0x$tag is gone from the profile; the backup profile keeps it:"
diff -u "$work/store-before.json" "$work/store.json" | tail -n +3
echo
echo "== korvane -r $tag   (put the property back from the newest backup that holds it)"
korvane -r $tag
echo
echo "== korvane -e $tag   (again: the property is back; with -e the exit status tells it)"
korvane -e $tag
echo "Exit status: $? (0 not found, 1 found, 2 a failure, 3 no profile)"
echo
echo "== korvane -d -c $tag   (the delete again, reported as a CSV table)"
korvane -d -c $tag
echo
echo "== korvane -r $tag   (and put back once more, from the newest backup)"
korvane -r $tag
echo
echo "== korvane -a -d $tag   (every profile but the backup: back each up, then delete)"
korvane -a -d $tag
echo
echo "Profiles now:    $(grep -o '"name": "[^"]*"' "$work/store.json" | cut -d'"' -f4 | paste -sd, -)"
echo
echo "== korvane -a -k 1   (keep the newest backup of each profile, delete the older ones)"
korvane -a -k 1
echo
echo "Profiles last:   $(grep -o '"name": "[^"]*"' "$work/store.json" | cut -d'"' -f4 | paste -sd, -)"
exit 0
