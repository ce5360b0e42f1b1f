#!/usr/bin/env bash
# bench.sh BUILD_DIR: runs the benchmarks of BUILD_DIR/bench under Wine, in the private prefix
# BUILD_DIR/wine/bench, and prints one table of figures for this machine (none are kept).
#   1. Forwarded against direct calls of one trivial provider export (korvane_bench.exe).
#   2. First-call cost of an entry point: through the provider search, and already bound.
#   3. Locate runs of korvane.exe over generated stores of the simulated provider with 1, 100,
#      1,000 and 10,000 Exchange accounts, each paired with the same provider calls made by
#      provider_driver.exe without the tool (the tool's own time) and with a trivial console
#      program (the baseline); peak memory beside a trivial program that loads the provider.
#   4. Every switch at scale, each paired with the hardened trivial program that loads the
#      provider: -a
#      over 1, 100 and 1,000 profiles, -l over 100 and 1,000 properties, -r over 10 accounts with
#      1, 10 and 100 backups (the property in the oldest), -d over 1,000 and 10,000 accounts (and
#      over as many that do not hold the property: the read-only first pass and the walk), -c
#      over 1,000 and 10,000 accounts, -a -l -c over 10 and 100 profiles of 10 accounts.
# Every "A against B" figure comes from runs that take turns in one loop (A, B, B, A, ...): the
# median of the rounds' differences or ratios, with their interquartile range as the spread.
# The tool's own time in a switch's run is its wall time less, from the same run, the time that
# the provider spent in its calls (the provider times them itself: SIMPROVIDER_TIMING) and less
# the run, in the same round, of the trivial program hardened as the tool is that loads the
# provider (the stack protector's start-up, which every hardened program pays, is shown apart).
# Progress goes to standard error, the table to standard output. KORVANE_BENCH_RUNS sets the
# number of timed rounds of each set of long runs (default 10); sets of short runs, whose
# differences are small beside the machine's noise, take three times as many.
set -u
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$build/wine/bench
bin=$build/bench
work=$bin/runs
runs=${KORVANE_BENCH_RUNS:-10}
short_runs=$((3 * runs))
tag=6620001E
absent=66FF0003  # a tag that no generated section holds

run() { "$root/tools/wine-run" "$prefix" "$@"; }
stop() { WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1; return 0; }
trap stop EXIT
note() { echo "bench: $*" >&2; }
die() { echo "bench: $*" >&2; exit 1; }
# Wine's drive Z: is the root of the file system.
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
# The one provider registration that the loader's search reads.
register_provider() {
  run reg add 'HKLM\Software\Clients\Mail\Microsoft Outlook' /v DllPathEx /t REG_SZ \
      /d "$(windows_path "$1")" /f /reg:32 >/dev/null 2>&1 || die "cannot register $1"
}
# figure FILE NAME: the value of the line "NAME value" in FILE.
figure() { awk -v name="$2" '$1 == name { print $2; exit }' "$1"; }
# count FILE TEXT: how many lines of FILE hold TEXT.
count() { tr -d '\r' <"$1" | grep -c -- "$2"; }

for f in korvane.exe simprovider.dll bench/korvane_bench.exe bench/bench_provider.dll \
         bench/bench_launcher.exe bench/provider_driver.exe bench/trivial_console.exe \
         bench/hardened_console.exe; do
  [ -f "$build/$f" ] || die "$build/$f is missing: build first (make build)"
done
rm -rf "$work" && mkdir -p "$work"
# The runs measure the provider and the tool, not journal writes.
unset SIMPROVIDER_JOURNAL SIMPROVIDER_STORE
export WINEPREFIX=$prefix

note "starting Wine (the first run sets up $prefix)"
run cmd /c exit 0 >/dev/null 2>&1

# 1 and 2: the loader in one process, bench_provider.dll found through "DllPathEx".
note "loader: forwarded and direct calls, first-call costs"
register_provider "$bin/bench_provider.dll"
run "$bin/korvane_bench.exe" | tr -d '\r' >"$work/loader.txt"
grep -q '^forwarded_direct_ratio ' "$work/loader.txt" || die "korvane_bench: $(cat "$work/loader.txt")"

register_provider "$build/simprovider.dll"
korvane=$(windows_path "$build/korvane.exe")
driver=$(windows_path "$bin/provider_driver.exe")
provider=$(windows_path "$build/simprovider.dll")
trivial=$(windows_path "$bin/trivial_console.exe")
hardened=$(windows_path "$bin/hardened_console.exe")

# store NAME AWK-ASSIGNMENTS...: generates $work/NAME.json and points the provider at it.
store() {
  local name=$1; shift
  local assignments=()
  for a in "$@"; do assignments+=(-v "$a"); done
  awk "${assignments[@]}" -f "$root/bench/generate_store.awk" >"$work/$name.json"
  export SIMPROVIDER_STORE=$(windows_path "$work/$name.json")
}
# launch NAME ROUNDS [--reset] COMMAND [-- COMMAND]...: the commands' rounds into $work/NAME.txt;
# each command is OUTPUT-NAME PROGRAM ARGUMENTS. With --reset every run starts from the store as
# generated.
launch() {
  local name=$1 rounds=$2; shift 2
  local reset=()
  if [ "$1" = --reset ]; then
    shift
    cp "$work/$name.json" "$work/$name.pristine.json"
    reset=(--reset "$(windows_path "$work/$name.pristine.json")" "$SIMPROVIDER_STORE")
  fi
  local arguments=() first=1
  while [ $# -gt 0 ]; do
    if [ $first = 1 ]; then arguments+=("$(windows_path "$work/$name-$1.out")"); first=0; shift; continue; fi
    [ "$1" = -- ] && first=1
    arguments+=("$1"); shift
  done
  rm -f "$work/$name.timing"
  SIMPROVIDER_TIMING=$(windows_path "$work/$name.timing") \
    run "$bin/bench_launcher.exe" "${reset[@]}" "$rounds" "${arguments[@]}" | tr -d '\r' >"$work/$name.txt"
  grep -q '^c1.rounds_ms ' "$work/$name.txt" || die "bench_launcher: $(cat "$work/$name.txt")"
}
# provider_rounds NAME ROUNDS: the provider's own time in ms in each timed run of korvane
# ("1.25,1.31,..."), from the lines that it appended to $work/NAME.timing, one per process of
# korvane: the warm-up, the timed rounds in order, the memory run.
provider_rounds() {
  tr -d '\r' <"$work/$1.timing" | awk -v rounds="$2" '
    $1 == "korvane.exe" { if (++k < 2 || k > rounds + 1) next
                          for (i = 2; i <= NF; i++) if ($i ~ /^provider_us=/) v = substr($i, 13) / 1000
                          list = list (list == "" ? "" : ",") v }
    END { if (k == rounds + 2) print list }'
}
# rounds SIZE LARGEST: the rounds of a set of that size; sets up to LARGEST count as short.
rounds() { if [ "$1" -le "$2" ]; then echo "$short_runs"; else echo "$runs"; fi; }
# expect WHAT FOUND WANTED: every run must have done the whole work.
expect() { [ "$2" = "$3" ] || die "$1: $2 where $3 were expected"; }
# feed LINE-LEAD NAME COMMANDS ROUNDS: "LEAD rounds_c1 rounds_c2 ... peak_c1 peak_c2 ...
# provider_rounds" for the summary, korvane being c1.
feed() {
  local file=$work/$2.txt commands=$3 line=$1 k provider
  for k in $(seq 1 "$commands"); do line="$line $(figure "$file" "c$k.rounds_ms")"; done
  for k in $(seq 1 "$commands"); do line="$line $(figure "$file" "c$k.peak_working_set_kb")"; done
  provider=$(provider_rounds "$2" "$4")
  [ -n "$provider" ] || die "$2: the provider's timing lines do not match the runs"
  echo "$line $provider" >>"$work/feed.txt"
}

# 3: locate runs: korvane, provider-only, trivial, trivial with the provider loaded, hardened
# trivial with the provider loaded.
for n in 1 100 1000 10000; do
  note "locate runs over $n account(s)"
  store "locate-$n" ACCOUNTS="$n"
  r=$(rounds "$n" 1000)
  launch "locate-$n" "$r" \
         korvane "$korvane" -p Bench "$tag" -- driver "$driver" "$provider" Bench "$tag" -- \
         trivial "$trivial" -- loaded "$trivial" "$provider" -- hardened "$hardened" "$provider"
  expect "korvane located the property" "$(count "$work/locate-$n-korvane.out" 'Located property')" "$n"
  expect "provider_driver located the property" \
         "$(tr -d '\r' <"$work/locate-$n-driver.out" | awk '$1 == "located" { print $2 }')" "$n"
  feed "locate $n" "locate-$n" 5 "$r"
done

# 4: every switch at scale, each against the hardened trivial program that loads the provider.
# switch_row NAME SWITCH-LABEL SIZE UNIT ROUNDS [--reset] KORVANE-ARGUMENTS...
switch_row() {
  local name=$1 label=$2 size=$3 unit=$4 r=$5; shift 5
  local reset=()
  if [ "$1" = --reset ]; then reset=(--reset); shift; fi
  launch "$name" "$r" "${reset[@]}" korvane "$korvane" "$@" -- hardened "$hardened" "$provider"
  feed "switch $label $size $unit" "$name" 2 "$r"
}
for p in 1 100 1000; do
  note "-a over $p profile(s)"
  store "all-$p" ACCOUNTS=1 PROFILES="$p"
  switch_row "all-$p" -a "$p" profiles "$(rounds "$p" 100)" -a "$tag"
  expect "-a located the property" "$(count "$work/all-$p-korvane.out" 'Located property')" "$p"
done
for k in 100 1000; do
  note "-l over $k properties"
  store "list-$k" ACCOUNTS=1 PROPERTIES=$((k - 3))
  switch_row "list-$k" -l "$k" properties "$short_runs" -p Bench -l
  expect "-l listed the properties" "$(count "$work/list-$k-korvane.out" "Properties: $k\$")" 1
done
for b in 1 10 100; do
  note "-r over 10 accounts with $b backup(s)"
  store "restore-$b" ACCOUNTS=10 BACKUPS="$b"
  switch_row "restore-$b" -r "$b" backups "$(rounds "$b" 10)" --reset -p Bench -r "$tag"
  expect "-r restored the property" "$(count "$work/restore-$b-korvane.out" 'Succeeded in restoring property.')" 10
done
for n in 1000 10000; do
  note "-d over $n accounts"
  store "delete-$n" ACCOUNTS="$n"
  switch_row "delete-$n" -d "$n" accounts "$runs" --reset -p Bench -d "$tag"
  expect "-d deleted the property" "$(count "$work/delete-$n-korvane.out" 'Succeeded in deleting property.')" "$n"
done
# A delete run of a tag that no account holds: the read-only first pass and a locate run's walk,
# no backup; beside the locate runs of 3. it shows what the first pass costs.
for n in 1000 10000; do
  note "-d over $n accounts that do not hold the property"
  store "delete-absent-$n" ACCOUNTS="$n"
  switch_row "delete-absent-$n" -d_absent "$n" accounts "$runs" --reset -p Bench -d "$absent"
  expect "-d made no backup" "$(count "$work/delete-absent-$n-korvane.out" 'Backing up profile')" 0
  expect "-d found the property nowhere" \
         "$(count "$work/delete-absent-$n-korvane.out" 'This property was not found in this account.')" "$n"
done
for n in 1000 10000; do
  note "-c over $n accounts"
  store "csv-$n" ACCOUNTS="$n"
  switch_row "csv-$n" -c "$n" accounts "$(rounds "$n" 1000)" -p Bench -c "$tag"
  expect "-c located the property" "$(count "$work/csv-$n-korvane.out" ',located,')" "$n"
done
for p in 10 100; do
  note "-a -l -c over $p profiles of 10 accounts"
  store "all-list-csv-$p" ACCOUNTS=10 PROFILES="$p"
  switch_row "all-list-csv-$p" -a_-l_-c "$p" profiles "$(rounds "$p" 10)" -a -l -c
  expect "-a -l -c listed the properties" "$(count "$work/all-list-csv-$p-korvane.out" ',listed,')" $((p * 30))
done
unset SIMPROVIDER_STORE

# The table.
L=$work/loader.txt
{
  echo "loader $(figure $L forwarded_ns) $(figure $L direct_ns) $(figure $L forwarded_direct_ratio)" \
       "$(figure $L forwarded_direct_ratio_low) $(figure $L forwarded_direct_ratio_high)" \
       "$(figure $L calls_per_method) $(figure $L rounds)"
  echo "first $(figure $L resolve_search_us) $(figure $L resolve_search_load_us)" \
       "$(figure $L first_call_cold_us) $(figure $L resolve_bound_ns) $(figure $L search_probes_us)"
  cat "$work/feed.txt"
} | awk -v runs="$runs" -v short_runs="$short_runs" -v wine="$(wine --version 2>/dev/null)" -v tag="$tag" -f "$root/tools/bench_summary.awk"
exit 0
