# The profile and account operations' tests.

# In-process fakes of the messaging subsystem (they define the messaging functions the code
# calls, so the tests link the profile library without the loader) and standard-output capture.
add_library(profile_fakes STATIC fakes/fake_messaging.cc fakes/recording_report.cc fakes/section_run.cc
            fakes/stdout_capture.cc)
target_link_libraries(profile_fakes PUBLIC messaging report common)
target_include_directories(profile_fakes PUBLIC ${PROJECT_SOURCE_DIR})

korvane_add_test(service_section_opener_test SOURCES service_section_opener_test.cc
                 LIBS profile profile_fakes)
korvane_add_test(exchange_account_scan_test SOURCES exchange_account_scan_test.cc
                 LIBS profile profile_fakes)
korvane_add_test(account_property_listing_test SOURCES account_property_listing_test.cc
                 LIBS profile profile_fakes)
korvane_add_test(profile_backup_test SOURCES profile_backup_test.cc LIBS profile profile_fakes)
korvane_add_test(backup_search_test SOURCES backup_search_test.cc LIBS profile profile_fakes)

# korvane.exe under Wine against the simulated provider.
korvane_add_test(account_scan_end_to_end_test SOURCES account_scan_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider)
