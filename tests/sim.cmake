# The simulated provider's tests and the fixture that every end-to-end test uses.

# ProviderFixture: a temporary store and journal per test, the provider's registration, and
# runs of korvane.exe against it.
add_library(provider_fixture STATIC support/provider_fixture.cc support/journal_text.cc
            support/store_json.cc support/status_run.cc support/csv_rows.cc)
# secur32: the user's DOMAIN\user name that every table row carries.
target_link_libraries(provider_fixture PUBLIC test_support gtest sim_json secur32)

# Drives simprovider.dll directly, through LoadLibrary and its exports.
korvane_add_test(simulated_provider_test SOURCES simulated_provider_test.cc
                 LIBS provider_fixture messaging DEPENDS simprovider)
