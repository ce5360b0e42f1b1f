#!/usr/bin/env bash
# try.sh BUILD_DIR [ARGS...]: one run of that build's korvane.exe under Wine, with the arguments
# given, against the simulated provider and a scratch copy of the bundled sample store, in a Wine
# prefix of its own (BUILD_DIR/wine/try). The store is copied on the first run only, so that a
# delete and then a restore can be tried one after the other; remove BUILD_DIR/try to start again.
# Exits with the tool's status.
set -u
build=$(cd "$1" && pwd)
shift
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX=$build/wine/try
work=$build/try
run() { "$root/tools/wine-run" "$WINEPREFIX" "$@"; }
stop() { wineserver -k >/dev/null 2>&1; return 0; }
trap stop EXIT

mkdir -p "$work"
[ -f "$work/store.json" ] || cp "$root/sim/sample-store.json" "$work/store.json"
provider=$(run winepath -w "$build/simprovider.dll" 2>/dev/null | tr -d '\r')
export SIMPROVIDER_STORE=$(run winepath -w "$work/store.json" 2>/dev/null | tr -d '\r')
export SIMPROVIDER_JOURNAL=$(run winepath -w "$work/journal.txt" 2>/dev/null | tr -d '\r')
# Registered as a mail client registers its provider module, in the registry view of the build.
view=32
grep -qs '^CMAKE_TOOLCHAIN_FILE:.*x86_64' "$build/CMakeCache.txt" && view=64
run reg add 'HKLM\Software\Clients\Mail\Microsoft Outlook' /v DllPathEx /t REG_EXPAND_SZ \
    /d "$provider" /f /reg:$view >/dev/null 2>&1
rm -f "$work/journal.txt"
run "$build/korvane.exe" "$@"
status=$?
echo "(exit status $status; the store: ${work#"$root"/}/store.json, the provider's calls: ${work#"$root"/}/journal.txt)" >&2
exit $status
