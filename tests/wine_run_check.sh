#!/usr/bin/env bash
# wine_run_check.sh WINE_RUN: passes when the Wine runner hands on each program's status and
# output, and takes a death by SIGSEGV for status 0 only after GoogleTest's summary that every
# test that ran passed. Stand-ins for wine and wineserver on the PATH run a script as the
# program, which prints what a case gives and ends as the case says.
set -u
runner=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
case $1 in
  --version) echo wine-stand-in ;;
  wineboot | reg) ;;
  *) exec "$@" ;;
esac
EOF
printf '#!/bin/sh\n' >"$work/bin/wineserver"
cat >"$work/program" <<'EOF'
#!/usr/bin/env bash
# program STDOUT STDERR END: END is an exit status, or segv or abrt for that signal.
ulimit -c 0
printf '%b' "$1"; printf '%b' "$2" >&2
case $3 in segv | abrt) kill -"${3^^}" $$ ;; *) exit "$3" ;; esac
EOF
chmod +x "$work/bin/wine" "$work/bin/wineserver" "$work/program"

ran='[==========] 3 tests from 1 test suite ran. (5 ms total)\r\n'
passed="$ran"'[  PASSED  ] 3 tests.\r\n'
failed="$ran"'[  PASSED  ] 2 tests.\r\n[  FAILED  ] 1 test, listed below:\r\n[  FAILED  ] A.B\r\n\r\n 1 FAILED TEST\r\n'
one='[==========] 1 test from 1 test suite ran. (0 ms total)\r\n[  PASSED  ] 1 test.\r\n'
unhandled='wine: Unhandled page fault on read access to 00000000 at address 00401000 (thread 0024), starting debugger...\n'
# name | stdout | stderr | end | status the runner gives
cases=(
  "every test passed, then SIGSEGV|$passed||segv|0"
  "the one test passed, then SIGSEGV|$one||segv|0"
  "every test passed, summary followed by a blank line, then SIGSEGV|$passed\r\n||segv|0"
  "every test passed, exit 0|$passed||0|0"
  "every test passed, exit 3|$passed||3|3"
  "a test failed, then SIGSEGV|$failed||segv|139"
  "a test failed, exit 1|$failed||1|1"
  "SIGSEGV before the summary|[ RUN      ] A.B\r\n||segv|139"
  "output after the summary, then SIGSEGV|${passed}left over\r\n||segv|139"
  "fewer tests passed than ran, then SIGSEGV|${ran}[  PASSED  ] 2 tests.\r\n||segv|139"
  "every test passed, a Windows exception reported, then SIGSEGV|$passed|$unhandled|segv|139"
  "every test passed, then SIGABRT|$passed||abrt|134"
  "a program without a summary, then SIGSEGV|Done.\r\n||segv|139"
  "no output, then SIGSEGV|||segv|139"
)

status=0
for c in "${cases[@]}"; do
  IFS='|' read -r name out err end expected <<<"$c"
  PATH=$work/bin:$PATH "$runner" "$work/wine/prefix" "$work/program" "$out" "$err" "$end" \
    >"$work/stdout" 2>"$work/stderr" </dev/null
  got=$?
  printf '%b' "$out" >"$work/expected"
  if [ "$got" != "$expected" ]; then
    echo "$name: status $got, expected $expected"; status=1
  fi
  cmp -s "$work/stdout" "$work/expected" || { echo "$name: output not passed on byte for byte"; status=1; }
  grep -qF "$(printf '%b' "$err")" "$work/stderr" || { echo "$name: standard error not passed on"; status=1; }
done
exit $status
