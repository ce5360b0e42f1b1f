# generate_store.awk: writes a store of the simulated provider (sim/README.md) for the
# benchmarks. Its profiles each hold one personal folder service and ACCOUNTS Exchange accounts;
# each account's Exchange Global Profile section carries the string property 0x6620001E (the
# one the benchmark's runs look for), two more properties and PROPERTIES further ones.
#
#   awk -v ACCOUNTS=1000 [-v PROFILES=N] [-v PROPERTIES=N] [-v BACKUPS=N] -f generate_store.awk
#
# PROFILES (default 1): the default profile "Bench", then "Bench 0002", "Bench 0003", ...
# BACKUPS (default 0): backups of "Bench" under the names a delete run gives them, one minute
# apart; only the oldest still holds 0x6620001E, and "Bench" itself no longer does.
function uid(i) { return sprintf("B0B0B0B0%024X", i) }
function profile(name, isDefault, withTag,   i, j, sep) {
  printf "    {\n      \"name\": \"%s\",\n      \"default\": %s,\n", name, isDefault ? "true" : "false"
  printf "      \"services\": [\n"
  printf "        {\"serviceName\": \"MSPST MS\", \"displayName\": \"Personal Folders\"}"
  for (i = 1; i <= accounts; i++) {
    printf ",\n        {\"serviceName\": \"MSEMS\", \"displayName\": \"Mailbox - User %05d\", " \
           "\"sectionUid\": \"%s\"}", i, uid(i)
  }
  printf "\n      ],\n      \"sections\": {"
  for (i = 1; i <= accounts; i++) {
    printf "%s\n        \"%s\": {\"properties\": [", (i > 1 ? "," : ""), uid(i)
    sep = ""
    if (withTag) { printf "{\"tag\": \"0x6620001E\", \"value\": \"mail%05d.example.com\"}", i; sep = ", " }
    printf "%s{\"tag\": \"0x66210003\", \"value\": %d}, {\"tag\": \"0x3001001E\", \"value\": \"User %05d\"}",
           sep, i, i
    # Tags 0x68010003, 0x68020003, ...
    for (j = 1; j <= properties; j++) printf ", {\"tag\": \"0x%04X0003\", \"value\": %d}", 26624 + j, j
    printf "]}"
  }
  printf "\n      }\n    }"
}
BEGIN {
  accounts = ACCOUNTS + 0; profiles = PROFILES ? PROFILES + 0 : 1
  properties = PROPERTIES + 0; backups = BACKUPS + 0
  printf "{\n  \"profiles\": [\n"
  profile("Bench", 1, backups == 0)
  for (p = 2; p <= profiles; p++) { printf ",\n"; profile(sprintf("Bench %04d", p), 0, 1) }
  for (b = 1; b <= backups; b++) {
    printf ",\n"
    profile(sprintf("Bench-KorvaneBackup-2026-01-01-%02d:%02d:00", int(b / 60), b % 60), 0, b == 1)
  }
  printf "\n  ]\n}\n"
}
