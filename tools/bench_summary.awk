# bench_summary.awk: lays out the figures that tools/bench.sh gathered as one table, each
# figure beside its target. Input lines:
#   loader FORWARDED_NS DIRECT_NS RATIO RATIO_LOW RATIO_HIGH CALLS ROUNDS
#   first SEARCH_US SEARCH_LOAD_US COLD_US BOUND_NS PROBES_US
#   locate N KORVANE DRIVER TRIVIAL LOADED HARDENED  PEAK_KORVANE PEAK_DRIVER PEAK_TRIVIAL PEAK_LOADED
#          PEAK_HARDENED  PROVIDER
#   switch SWITCH N UNIT KORVANE HARDENED  PEAK_KORVANE PEAK_HARDENED  PROVIDER
# where each run list is the wall times in ms of one command's rounds ("12.5,12.7,..."), round
# by round in the order that bench_launcher ran them, each peak the peak working set in KB,
# PROVIDER the time in ms that the provider spent in its calls in each of korvane's rounds, and
# SWITCH the switches with "_" for the spaces.
# Paired figures are medians of the rounds' own differences or ratios, never differences of
# medians; the spread is their interquartile range.
function row(measure, value, spread, target, detail) {
  printf "| %-40s | %-9s | %-15s | %-14s | %-58s |\n", measure, value, spread, target, detail
}
function dashes(n,   s) { s = ""; while (n-- > 0) s = s "-"; return s }
function rule() { printf "|%s|%s|%s|%s|%s|\n", dashes(42), dashes(11), dashes(17), dashes(16), dashes(60) }
function verdict(ok) { return ok ? "met" : "MISSED" }
# The figure at fraction p of the sorted a[1..n].
function quantile(a, n, p,   b, i, j, t, at, below) {
  for (i = 1; i <= n; i++) b[i] = a[i]
  for (i = 2; i <= n; i++) for (j = i; j > 1 && b[j - 1] > b[j]; j--) { t = b[j]; b[j] = b[j - 1]; b[j - 1] = t }
  at = 1 + p * (n - 1); below = int(at)
  return below >= n ? b[n] : b[below] + (at - below) * (b[below + 1] - b[below])
}
function median(a, n) { return quantile(a, n, 0.5) }
function spread(a, n, format) {
  return sprintf(format "..." format, quantile(a, n, 0.25), quantile(a, n, 0.75))
}
# Per round: d[i] = x[i] - y[i] - z[i], the tool's own time in a run: its wall time less the
# provider's time in its calls and less the hardened trivial program's run with the provider loaded.
function own_time(xs, ys, zs, d,   x, y, z, n, i) {
  n = split(xs, x, ","); split(ys, y, ","); split(zs, z, ",")
  for (i = 1; i <= n; i++) d[i] = x[i] - y[i] - z[i]
  return n
}
# Per round: d[i] = x[i] - y[i] (op "-") or x[i] / y[i] (op "/"); returns the count.
function paired(xs, ys, op, d,   x, y, n, i) {
  n = split(xs, x, ","); split(ys, y, ",")
  for (i = 1; i <= n; i++) d[i] = op == "-" ? x[i] - y[i] : x[i] / y[i]
  return n
}
# The growth of a figure per tenfold of the size: (later / earlier) to the power 1/log10(step).
function tenfold(later, earlier, step) {
  if (earlier <= 0 || later <= 0) return -1
  return exp(log(later / earlier) / (log(step) / log(10)))
}
function growth_text(g) { return g < 0 ? "n/a" : sprintf("%.1f", g) }
function mb(kb) { return sprintf("%.1f MB", kb / 1024) }

$1 == "loader" { fwd = $2; dir = $3; ratio = $4; ratio_low = $5; ratio_high = $6; calls = $7; rounds = $8 }
$1 == "first"  { search = $2; load = $3; cold = $4; bound = $5; probes = $6 }
$1 == "locate" {
  k++; ln[k] = $2
  c = paired($3, $4, "-", d); own[k] = median(d, c); own_spread[k] = spread(d, c, "%.1f")
  split($3, x, ","); whole[k] = median(x, c)
  split($4, x, ","); drv[k] = median(x, c)
  split($5, x, ","); triv[k] = median(x, c)
  rounds_of[k] = c
  if ($2 == 1) { c = paired($3, $4, "-", d); split($5, t, ","); for (i = 1; i <= c; i++) r[i] = 100 * d[i] / t[i]
                 share1 = median(r, c); share1_spread = spread(r, c, "%.0f") }
  peak_k[k] = $8; peak_d[k] = $9; peak_t[k] = $10; peak_l[k] = $11
  c = own_time($3, $13, $7, d); timed[k] = median(d, c)
  if ($2 == 1) { c = paired($7, $6, "-", d); guard = median(d, c); guard_spread = spread(d, c, "%.1f") }
}
$1 == "switch" {
  s++; sw[s] = $2; gsub("_", " ", sw[s]); sn[s] = $3; su[s] = $4
  c = own_time($5, $9, $6, d); sown[s] = median(d, c); sown_spread[s] = spread(d, c, "%.1f")
  split($5, x, ","); swhole[s] = median(x, c)
  split($9, x, ","); sprov[s] = median(x, c)
  speak[s] = $7; speak_l[s] = $8
}
END {
  printf "Korvane benchmarks on this machine (%s); no figure is kept\n", wine
  rule(); row("Measurement", "Result", "Spread (IQR)", "Target", "Detail"); rule()
  row("1. Forwarded call, entry point UlPropSize", sprintf("%.2f ns", fwd), "", "",
      sprintf("%d calls in %d rounds, interleaved with the direct calls", calls, rounds))
  row("   Direct call, pointer from GetProcAddress", sprintf("%.2f ns", dir), "", "",
      "the same export \"UlPropSize@4\" of bench_provider.dll, as often")
  row("   Ratio forwarded/direct", sprintf("%.2f", ratio), sprintf("%.2f...%.2f", ratio_low, ratio_high),
      "<= 1.2: " verdict(ratio <= 1.2), "median of the rounds' own ratios")
  row("2. First call, provider via \"DllPathEx\"", sprintf("%.0f us", search), "", "",
      sprintf("search, bind, lookup, module mapped; %.0f us of it: the probes", probes))
  row("", "", "", "", "for a loaded olmapi32.dll and msmapi32.dll (GetModuleHandleExW)")
  row("   First call, provider loaded from its file", sprintf("%.0f us", load), "", "",
      "the same, with the module loaded afresh each time")
  row("   First call of the process", sprintf("%.0f us", cold), "", "", "cold: one sample")
  row("   First call, provider already bound", sprintf("%.0f ns", bound), "", "",
      "a stale record: lookup in the bound module, then the call")
  for (i = 1; i <= k; i++) {
    row(sprintf("%s Locate -p, %d account%s: tool own", i == 1 ? "3." : "  ", ln[i], ln[i] == 1 ? "" : "s"),
        sprintf("%.1f ms", own[i]), own_spread[i] " ms", "",
        sprintf("whole run %.1f ms, provider-only %.1f, trivial %.1f", whole[i], drv[i], triv[i]))
    row("", "", "", "", sprintf("by the provider's own timing, as in 4.: %.1f", timed[i]))
  }
  row("   Tool own at 1 account / trivial run", sprintf("%.0f%%", share1), share1_spread " %",
      "<= 10%: " verdict(share1 <= 10), "median of the rounds' (korvane - provider-only) / trivial")
  for (i = 2; i <= k; i++) {
    g = tenfold(own[i], own[i - 1], ln[i] / ln[i - 1])
    row(sprintf("   Growth of tool own, %d to %d", ln[i - 1], ln[i]), growth_text(g), "",
        "<= 10.5: " verdict(g >= 0 && g <= 10.5), "per tenfold of the accounts; linear is 10")
  }
  row("   Peak memory, 10,000 accounts", mb(peak_k[k]), "", "",
      sprintf("beside %s: a trivial program that loads the provider", mb(peak_l[k])))
  row("", "", "", "", sprintf("provider-only %s; korvane at 1 account %s", mb(peak_d[k]), mb(peak_k[1])))
  for (i = 1; i <= s; i++) {
    row(sprintf("%s %s, %d %s: tool own", i == 1 ? "4." : "  ", sw[i], sn[i],
                sn[i] == 1 ? substr(su[i], 1, length(su[i]) - 1) : su[i]),
        sprintf("%.1f ms", sown[i]), sown_spread[i] " ms", "",
        sprintf("whole run %.1f ms, provider in its calls %.1f", swhole[i], sprov[i]))
    if (i == s || sw[i + 1] != sw[i]) {
      row("", "", "", "", sprintf("peak %s, beside %s with the provider loaded", mb(speak[i]), mb(speak_l[i])))
    }
    if (i > 1 && sw[i] == sw[i - 1]) {
      g = tenfold(sown[i], sown[i - 1], sn[i] / sn[i - 1])
      row(sprintf("   Growth of %s tool own, %d to %d", sw[i], sn[i - 1], sn[i]), growth_text(g), "",
          "<= 10.5: " verdict(g >= 0 && g <= 10.5), "per tenfold; linear is 10")
    }
  }
  row("5. Trivial console program, whole run", sprintf("%.1f ms", triv[1]), "", "",
      "the baseline, at 1 account's locate runs")
  row("   Hardened trivial program - trivial", sprintf("%.1f ms", guard), guard_spread " ms", "",
      "both loading the provider: the stack protector's start-up")
  rule()
  printf "Rounds: %d timed rounds of each set after a warm-up (%d for sets of short runs), its programs taking\n", runs, short_runs
  printf "turns (A, B, B, A, ...),"
  printf " started and timed by bench_launcher.exe (memory: one more run, sampled every ms).\n"
  printf "Locate run: korvane -p Bench %s over a generated store; store journal off (SIMPROVIDER_JOURNAL unset).\n", tag
  printf "Tool own in 3.: the median of the rounds' korvane - provider-only, where provider_driver.exe loads\n"
  printf "simprovider.dll itself and makes the run%ss provider calls without the tool. Tool own in 4. (and\n", "\047"
  printf "beside 3.): the median of the rounds' korvane - provider - hardened trivial with the provider\n"
  printf "loaded, where provider is the time that the provider spent in its calls in that run of korvane (it\n"
  printf "times them itself: SIMPROVIDER_TIMING) and the hardened trivial program is trivial_console.cc built\n"
  printf "with the tool's stack protector. Runs that change the store (-r, -d) each start from the store as generated.\n"
  printf "-d reads every section read-only before it backs up and deletes; -d absent (a tag that no account holds)\n"
  printf "is that first pass and a locate run's walk, no backup: less 3.'s locate run there, the first pass's cost.\n"
}
