#!/usr/bin/env bash
# bench.sh BUILD_DIR: runs the benchmarks of BUILD_DIR/bench under Wine, in the private prefix
# BUILD_DIR/wine/bench, and prints one table of figures for this machine (none are kept).
#   1. Forwarded against direct calls of one trivial provider export (korvane_bench.exe).
#   2. First-call cost of an entry point: through the provider search, and already bound.
#   3. Whole locate runs of korvane.exe over generated stores of the simulated provider with
#      1, 100, 1,000 and 10,000 Exchange accounts, beside the same provider calls made by
#      provider_driver.exe without the tool; peak memory.
#   4. The baseline: a trivial console program, run the same way, turn about with the others.
# Progress goes to standard error, the table to standard output. KORVANE_BENCH_RUNS sets the
# number of timed runs of each program (default 9).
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

for f in korvane.exe simprovider.dll bench/korvane_bench.exe bench/bench_provider.dll \
         bench/bench_launcher.exe bench/provider_driver.exe bench/trivial_console.exe; do
  [ -f "$build/$f" ] || die "$build/$f is missing: build first (make build)"
done
rm -rf "$work" && mkdir -p "$work"
# The locate runs measure the provider and the tool, not journal writes.
unset SIMPROVIDER_JOURNAL SIMPROVIDER_STORE
export WINEPREFIX=$prefix

note "starting Wine (the first run sets up $prefix)"
run cmd /c exit 0 >/dev/null 2>&1

# 1 and 2: the loader in one process, bench_provider.dll found through "DllPathEx".
note "loader: forwarded and direct calls, first-call costs"
register_provider "$bin/bench_provider.dll"
run "$bin/korvane_bench.exe" | tr -d '\r' >"$work/loader.txt"
grep -q '^forwarded_direct_ratio ' "$work/loader.txt" || die "korvane_bench: $(cat "$work/loader.txt")"

# 3 and 4: each store's locate run, provider-only run and trivial run, taking turns.
register_provider "$build/simprovider.dll"
korvane=$(windows_path "$build/korvane.exe")
driver=$(windows_path "$bin/provider_driver.exe")
provider=$(windows_path "$build/simprovider.dll")
trivial=$(windows_path "$bin/trivial_console.exe")
for n in "${account_counts[@]}"; do
  note "locate runs over $n account(s)"
  awk -v ACCOUNTS="$n" -f "$root/bench/generate_store.awk" >"$work/store-$n.json"
  export SIMPROVIDER_STORE=$(windows_path "$work/store-$n.json")
  run "$bin/bench_launcher.exe" "$runs" \
      "$(windows_path "$work/korvane-$n.out")" "$korvane" -p Bench "$tag" -- \
      "$(windows_path "$work/driver-$n.out")" "$driver" "$provider" Bench "$tag" -- \
      "$(windows_path "$work/trivial-$n.out")" "$trivial" | tr -d '\r' >"$work/runs-$n.txt"
  grep -q '^c3.wall_ms ' "$work/runs-$n.txt" || die "bench_launcher: $(cat "$work/runs-$n.txt")"
  # Every run must have done the whole work.
  located=$(grep -c 'Located property' "$work/korvane-$n.out")
  [ "$located" = "$n" ] || die "korvane located the property in $located of $n accounts"
  [ "$(tr -d '\r' <"$work/driver-$n.out" | awk '$1 == "located" { print $2 }')" = "$n" ] ||
    die "provider_driver: $(cat "$work/driver-$n.out")"
done
unset SIMPROVIDER_STORE

# The table.
L=$work/loader.txt
{
  echo "loader $(figure $L forwarded_ns) $(figure $L direct_ns) $(figure $L forwarded_direct_ratio)" \
       "$(figure $L calls_per_method) $(figure $L rounds)"
  echo "first $(figure $L resolve_search_us) $(figure $L resolve_search_load_us)" \
       "$(figure $L first_call_cold_us) $(figure $L resolve_bound_ns) $(figure $L search_probes_us)"
  for n in "${account_counts[@]}"; do
    R=$work/runs-$n.txt
    echo "scale $n $(figure $R c1.wall_ms) $(figure $R c2.wall_ms) $(figure $R c3.wall_ms)" \
         "$(figure $R c1.peak_working_set_kb) $(figure $R c1.peak_pagefile_kb)"
  done
} | awk -v runs="$runs" -v wine="$(wine --version 2>/dev/null)" -v tag="$tag" '
  function row(measure, value, detail) { printf "| %-44s | %-10s | %-72s |\n", measure, value, detail }
  function dashes(n,   s) { s = ""; while (n-- > 0) s = s "-"; return s }
  function rule() { printf "|%s|%s|%s|\n", dashes(46), dashes(12), dashes(74) }
  function verdict(ok) { return ok ? "met" : "MISSED" }
  function median(a, count,   i, j, t, b) {
    for (i = 1; i <= count; i++) b[i] = a[i]
    for (i = 2; i <= count; i++) for (j = i; j > 1 && b[j - 1] > b[j]; j--) { t = b[j]; b[j] = b[j - 1]; b[j - 1] = t }
    return count % 2 ? b[(count + 1) / 2] : (b[count / 2] + b[count / 2 + 1]) / 2
  }
  $1 == "loader" { fwd = $2; dir = $3; ratio = $4; calls = $5; rounds = $6 }
  $1 == "first"  { search = $2; load = $3; cold = $4; bound = $5; probes = $6 }
  $1 == "scale"  { k++; n[k] = $2; wall[k] = $3; drv[k] = $4; triv[k] = $5; ws[k] = $6; pf[k] = $7 }
  END {
    base = median(triv, k)
    for (i = 1; i <= k; i++) { if (n[i] == 1000) mid = i; if (n[i] == 10000) big = i }
    printf "Korvane benchmarks on this machine (%s); medians; no figure is kept\n", wine
    rule(); row("Measurement", "Result", "Detail"); rule()
    row("1. Forwarded call, entry point UlPropSize", sprintf("%.2f ns", fwd),
        sprintf("%d calls in %d rounds, interleaved with the direct calls", calls, rounds))
    row("   Direct call, pointer from GetProcAddress", sprintf("%.2f ns", dir),
        "the same export \"UlPropSize@4\" of bench_provider.dll, as often")
    row("   Ratio forwarded/direct", sprintf("%.2f", ratio),
        sprintf("median of the rounds; target 1.5 or below: %s", verdict(ratio <= 1.5)))
    row("2. First call, provider via \"DllPathEx\"", sprintf("%.0f us", search),
        sprintf("search, bind, lookup, module mapped; %.0f us of it: the probes", probes))
    row("", "", "for a loaded olmapi32.dll and msmapi32.dll (GetModuleHandleExW)")
    row("   First call, provider loaded from its file", sprintf("%.0f us", load),
        "the same, with the module loaded afresh each time")
    row("   First call of the process", sprintf("%.0f us", cold), "cold: one sample")
    row("   First call, provider already bound", sprintf("%.0f ns", bound),
        "a stale record: lookup in the bound module, then the call")
    for (i = 1; i <= k; i++) {
      net = wall[i] - base; own = wall[i] - drv[i]
      row(sprintf("%s Locate run, %d account%s", i == 1 ? "3." : "  ", n[i], n[i] == 1 ? "" : "s"),
          sprintf("%.1f ms", wall[i]),
          sprintf("provider-only %.1f ms; tool own %.1f ms = %.0f%% of the %.1f ms net",
                  drv[i], own, net > 0 ? 100 * own / net : 0, net))
    }
    row("   Ratio 10,000/1,000 accounts", sprintf("%.2f", wall[big] / wall[mid]),
        sprintf("whole runs (linear is 10); net of the baseline %.2f",
                (wall[big] - base) / (wall[mid] - base)))
    steps = ""; linear = 1
    for (i = 2; i <= k; i++) {
      r = (wall[i] - base) / (wall[i - 1] - base); a = n[i] / n[i - 1]
      steps = steps sprintf("%s%.1fx for %dx", i > 2 ? ", " : "", r, a)
      if (r > a) linear = 0
    }
    row("   Steps, net of the baseline", verdict(linear), "none worse than linear: " steps " accounts")
    own = wall[big] - drv[big]; prov = drv[big] - base
    row("   Tool own share, 10,000 accounts", sprintf("%.0f%%", 100 * own / (own + prov)),
        sprintf("tool own %.1f ms beside %.1f ms in the provider", own, prov))
    row("   Peak memory, 10,000 accounts", sprintf("%.1f MB", ws[big] / 1024),
        sprintf("peak working set (1 account: %.1f MB); peak pagefile usage %.1f MB",
                ws[1] / 1024, pf[big] / 1024))
    row("4. Trivial console program, whole run", sprintf("%.1f ms", base),
        sprintf("the baseline; korvane with 1 account takes %.2fx as long", wall[1] / base))
    rule()
    printf "Whole runs: %d timed runs of each program after a warm-up, korvane, provider-only and trivial\n", runs
    printf "taking turns, started and timed by bench_launcher.exe (memory: one more run, sampled every ms).\n"
    printf "Locate run: korvane -p Bench %s over a generated store; store journal off (SIMPROVIDER_JOURNAL unset).\n", tag
    printf "Share: provider_driver.exe loads simprovider.dll itself and makes the run%ss provider calls without\n", "\047"
    printf "the tool (provider-only). Tool own = korvane - provider-only; in the provider = provider-only - trivial;\n"
    printf "net = korvane - trivial (the start-up that every program pays taken off).\n"
  }'
exit 0
