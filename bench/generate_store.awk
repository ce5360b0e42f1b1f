# generate_store.awk: writes a store of the simulated provider (sim/README.md) holding one
# default profile "Bench" with ACCOUNTS Exchange accounts and one personal folder service.
# Each account's Exchange Global Profile section carries the string property 0x6620001E (the
# one the benchmark's locate run looks for) and two more properties.
#
#   awk -v ACCOUNTS=1000 -f bench/generate_store.awk > store.json
function uid(i) { return sprintf("B0B0B0B0%024X", i) }
BEGIN {
  n = ACCOUNTS + 0
  printf "{\n  \"profiles\": [\n    {\n      \"name\": \"Bench\",\n      \"default\": true,\n"
  printf "      \"services\": [\n"
  printf "        {\"serviceName\": \"MSPST MS\", \"displayName\": \"Personal Folders\"}"
  for (i = 1; i <= n; i++) {
    printf ",\n        {\"serviceName\": \"MSEMS\", \"displayName\": \"Mailbox - User %05d\", " \
           "\"sectionUid\": \"%s\"}", i, uid(i)
  }
  printf "\n      ],\n      \"sections\": {"
  for (i = 1; i <= n; i++) {
    printf "%s\n        \"%s\": {\"properties\": [" \
           "{\"tag\": \"0x6620001E\", \"value\": \"mail%05d.example.com\"}, " \
           "{\"tag\": \"0x66210003\", \"value\": %d}, " \
           "{\"tag\": \"0x3001001E\", \"value\": \"User %05d\"}]}", (i > 1 ? "," : ""), uid(i), i, i, i
  }
  printf "\n      }\n    }\n  ]\n}\n"
}
