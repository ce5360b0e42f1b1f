#!/usr/bin/env bash
# bench.sh BUILD_DIR: runs the benchmarks of BUILD_DIR/bench under Wine, in the private prefix
# BUILD_DIR/wine/bench, and prints one table of figures for this machine (none are kept).
#   1. Forwarded against direct calls of one trivial provider export (korvane_bench.exe).
#   2. First-call cost of an entry point: through the provider search, and already bound.
#   3. Whole locate runs of korvane.exe over generated stores of the simulated provider with
#      1, 100, 1,000 and 10,000 Exchange accounts, beside the same calls made by
#      provider_driver.exe without the tool; peak memory.
#   4. The baseline: a trivial console program, run the same way.
# Progress goes to standard error; the table to standard output.
set -u
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$build/wine/bench
bin=$build/bench
work=$bin/runs
runs=${KORVANE_BENCH_RUNS:-9}
tag=6620001E
account_counts=(1 100 1000 10000)

run() { "$root/tools/wine-run" "$prefix" "$@"; }
stop() { WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1; return 0; }
trap stop EXIT
note() { echo "bench: $*" >&2; }
die() { echo "bench: $*" >&2; exit 1; }
windows_path() { run winepath -w "$1" 2>/dev/null | tr -d '\r'; }
# The one provider registration that the loader's search reads.
register_provider() {
  run reg add 'HKLM\Software\Clients\Mail\Microsoft Outlook' /v DllPathEx /t REG_SZ \
      /d "$(windows_path "$1")" /f /reg:32 >/dev/null 2>&1 || die "cannot register $1"
}
# figure FILE NAME: the value of the line "NAME value" in FILE.
figure() { awk -v name="$2" '$1 == name { print $2; exit }' "$1"; }
# launch RESULT OUTPUT PROGRAM [ARGS...]: whole runs through bench_launcher.exe.
launch() {
  local result=$1 output=$2; shift 2
  run "$bin/bench_launcher.exe" "$runs" "$(windows_path "$output")" "$@" | tr -d '\r' >"$result"
  grep -q '^wall_ms ' "$result" || die "$(cat "$result")"
}

for f in korvane.exe simprovider.dll bench/korvane_bench.exe bench/bench_provider.dll \
         bench/bench_launcher.exe bench/provider_driver.exe bench/trivial_console.exe; do
  [ -f "$build/$f" ] || die "$build/$f is missing: build first (make build)"
done
rm -rf "$work" && mkdir -p "$work"
# Scale runs measure the provider and the tool, not journal writes.
unset SIMPROVIDER_JOURNAL SIMPROVIDER_STORE
export WINEPREFIX=$prefix

note "starting Wine (the first run sets up $prefix)"
run cmd /c exit 0 >/dev/null 2>&1

# 1 and 2: the loader in one process, bench_provider.dll found through "DllPathEx".
note "loader: forwarded and direct calls, first-call costs"
register_provider "$bin/bench_provider.dll"
run "$bin/korvane_bench.exe" | tr -d '\r' >"$work/loader.txt"
grep -q '^error' "$work/loader.txt" && die "korvane_bench: $(grep '^error' "$work/loader.txt")"

# 3: locate runs over the simulated provider.
register_provider "$build/simprovider.dll"
korvane=$(windows_path "$build/korvane.exe")
driver=$(windows_path "$bin/provider_driver.exe")
provider=$(windows_path "$build/simprovider.dll")
for n in "${account_counts[@]}"; do
  note "locate run over $n account(s)"
  awk -v ACCOUNTS="$n" -f "$root/bench/generate_store.awk" >"$work/store-$n.json"
  export SIMPROVIDER_STORE=$(windows_path "$work/store-$n.json")
  launch "$work/korvane-$n.txt" "$work/korvane-$n.out" "$korvane" -p Bench "$tag"
  located=$(grep -c 'Located property' "$work/korvane-$n.out")
  [ "$located" = "$n" ] || die "korvane located the property in $located of $n accounts"
  launch "$work/driver-$n.txt" "$work/driver-$n.out" "$driver" "$provider" Bench "$tag"
  [ "$(tr -d '\r' <"$work/driver-$n.out" | figure /dev/stdin located)" = "$n" ] ||
    die "provider_driver: $(cat "$work/driver-$n.out")"
done
unset SIMPROVIDER_STORE

# 4: the baseline.
note "baseline: trivial console program"
launch "$work/trivial.txt" "$work/trivial.out" "$(windows_path "$bin/trivial_console.exe")"

# The table.
L=$work/loader.txt
trivial=$(figure "$work/trivial.txt" wall_ms)
wine_version=$(wine --version 2>/dev/null)
{
  echo "loader $(figure $L forwarded_ns) $(figure $L direct_ns) $(figure $L forwarded_direct_ratio)" \
       "$(figure $L calls_per_method) $(figure $L rounds)"
  echo "first $(figure $L resolve_search_us) $(figure $L resolve_search_load_us)" \
       "$(figure $L first_call_cold_us) $(figure $L resolve_bound_ns) $(figure $L search_probes_us)"
  for n in "${account_counts[@]}"; do
    echo "scale $n $(figure "$work/korvane-$n.txt" wall_ms) $(figure "$work/driver-$n.txt" wall_ms)" \
         "$(figure "$work/korvane-$n.txt" peak_working_set_kb)" \
         "$(figure "$work/korvane-$n.txt" peak_pagefile_kb)"
  done
  echo "trivial $trivial"
} | awk -v runs="$runs" -v wine="$wine_version" -v tag="$tag" '
  function row(measure, value, detail) { printf "| %-46s | %-13s | %-62s |\n", measure, value, detail }
  function rule() { printf "|%s|%s|%s|\n", dashes(48), dashes(15), dashes(64) }
  function dashes(n,   s) { s = ""; while (n-- > 0) s = s "-"; return s }
  function verdict(ok) { return ok ? "met" : "MISSED" }
  $1 == "loader"  { fwd = $2; dir = $3; ratio = $4; calls = $5; rounds = $6 }
  $1 == "first"   { search = $2; load = $3; cold = $4; bound = $5; probes = $6 }
  $1 == "scale"   { k++; n[k] = $2; wall[k] = $3; drv[k] = $4; ws[k] = $5; pf[k] = $6 }
  $1 == "trivial" { base = $2 }
  END {
    printf "Korvane benchmarks on this machine (%s; medians; no figure is kept)\n", wine
    rule(); row("Measurement", "Result", "Detail"); rule()
    row("1. Forwarded call, entry point UlPropSize", sprintf("%.2f ns", fwd),
        sprintf("%d calls in %d rounds, interleaved with the direct calls", calls, rounds))
    row("   Direct call, pointer from GetProcAddress", sprintf("%.2f ns", dir),
        "the same export \"UlPropSize@4\" of bench_provider.dll")
    row("   Ratio forwarded/direct", sprintf("%.2f", ratio),
        sprintf("median of the rounds; target 1.5 or below: %s", verdict(ratio <= 1.5)))
    row("2. First call, provider found via \"DllPathEx\"", sprintf("%.0f us", search),
        sprintf("search, bind, lookup; module mapped; %.0f us of it Wine's", probes))
    row("", "", "answer to the probes for olmapi32.dll and msmapi32.dll")
    row("   First call, provider loaded from its file", sprintf("%.0f us", load),
        "the same, the module loaded afresh each time")
    row("   First call of the process", sprintf("%.0f us", cold), "cold, one sample")
    row("   First call, provider already bound", sprintf("%.0f ns", bound),
        "stale record: lookup in the bound module, then the call")
    for (i = 1; i <= k; i++) {
      if (n[i] == 10000) big = i
      if (n[i] == 1000) mid = i
      net = wall[i] - base; own = wall[i] - drv[i]
      detail = sprintf("provider-only %.1f ms; tool own %.1f ms = %.0f%% of the %.1f ms net",
                       drv[i], own, net > 0 ? 100 * own / net : 0, net)
      row(sprintf("%s Locate run, %d account%s", i == 1 ? "3." : "  ", n[i], n[i] == 1 ? "" : "s"),
          sprintf("%.1f ms", wall[i]), detail)
    }
    steps = ""; linear = 1
    for (i = 2; i <= k; i++) {
      r = (wall[i] - base) / (wall[i - 1] - base); a = n[i] / n[i - 1]
      steps = steps sprintf("%s%.1fx for %dx", i > 2 ? ", " : "", r, a)
      if (r > a) linear = 0
    }
    row("   Ratio 10,000/1,000 accounts", sprintf("%.2f", wall[big] / wall[mid]),
        sprintf("whole runs; net of the baseline %.2f (linear is 10)", (wall[big] - base) / (wall[mid] - base)))
    row("   Steps, net of the baseline", verdict(linear), "no step worse than linear: " steps)
    own = wall[big] - drv[big]; prov = drv[big] - base
    row("   Tool own share, 10,000 accounts", sprintf("%.0f%%", 100 * own / (own + prov)),
        sprintf("tool own %.1f ms beside the provider's %.1f ms", own, prov))
    row("   Peak memory, 10,000 accounts", sprintf("%.1f MB", ws[big] / 1024),
        sprintf("peak working set (1 account: %.1f MB); peak pagefile %.1f MB", ws[1] / 1024, pf[big] / 1024))
    row("4. Trivial console program, whole run", sprintf("%.1f ms", base),
        sprintf("korvane with 1 account takes %.2fx as long", wall[1] / base))
    rule()
    printf "Runs: %d timed runs of each program after a warm-up, started and timed by bench_launcher.exe;\n", runs
    printf "memory sampled each millisecond of one more run. Store journal off (SIMPROVIDER_JOURNAL unset).\n"
    printf "Locate run: korvane -p Bench %s over a generated store (build/.../bench/runs/store-N.json).\n", tag
    printf "Share: provider_driver.exe loads simprovider.dll itself and makes the same calls as the run,\n"
    printf "without the tool (provider-only); tool own = korvane - provider-only; the provider'"'"'s =\n"
    printf "provider-only - trivial program; net = korvane - trivial program (start-up taken off).\n"
  }'
exit 0
