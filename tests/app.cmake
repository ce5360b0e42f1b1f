# The front end's own tests.
korvane_add_test(parse_arguments_test SOURCES parse_arguments_test.cc LIBS app)
# The mail client found running in the user's session, under a stand-in program.
korvane_add_test(mail_client_process_test SOURCES mail_client_process_test.cc LIBS app test_support
                 DEPENDS idle_program)
# The standard streams: characters on a console, bytes in a file or a pipe.
korvane_add_test(standard_stream_test SOURCES standard_stream_test.cc LIBS common profile_fakes)
# The text conversions: ANSI code pages to UTF-16, and UTF-16 to UTF-8.
korvane_add_test(text_encoding_test SOURCES text_encoding_test.cc LIBS common)
# The run's identity in every CSV row: computer, user, start time and version text.
korvane_add_test(run_identity_test SOURCES run_identity_test.cc LIBS app secur32)
# In a zone far from UTC (5:45 ahead), so that a local time would not pass for the UTC one.
set_tests_properties(run_identity_test PROPERTIES ENVIRONMENT "TZ=UTC-5:45")

# A located property's text, and the wide formatting it is made with.
korvane_add_test(format_wide_test SOURCES format_wide_test.cc LIBS app)
korvane_add_test(property_value_text_test SOURCES property_value_text_test.cc LIBS app)

# The views of the run's report over scripted events: the text, the CSV table, the tally, the
# line per profile.
korvane_add_test(text_report_test SOURCES text_report_test.cc LIBS app profile_fakes)
korvane_add_test(report_views_test SOURCES report_views_test.cc LIBS app profile_fakes)
korvane_add_test(quiet_report_test SOURCES quiet_report_test.cc LIBS app)

# The tool is one file: it imports only DLLs that the system takes from its own folder; its header declares the console
# subsystem for Windows 7 (6.1) and asks for the hardening that every release image has; and
# its code carries the stack protector's and the fortified functions' checks.
set(KORVANE_IMAGE_FLAGS DYNAMIC_BASE NX_COMPAT TERMINAL_SERVICE_AWARE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  list(APPEND KORVANE_IMAGE_FLAGS HIGH_ENTROPY_VA)
endif()
add_test(NAME korvane_imports_check
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/imports_check.sh ${KORVANE_OBJDUMP} $<TARGET_FILE:korvane>
                 ${KORVANE_C_RUNTIME} 6.1 ${KORVANE_IMAGE_FLAGS} --symbol __stack_chk_fail --symbol __chk_fail)

# The release image is stripped, and its debug file beside it holds what was stripped.
add_test(NAME korvane_debug_link_check
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/debug_link_check.sh ${KORVANE_OBJDUMP} $<TARGET_FILE:korvane>)

# The manifest and the version resource, read back from korvane.exe as Windows reads them.
korvane_add_test(release_resources_test SOURCES release_resources_test.cc
                 LIBS test_support version DEPENDS korvane)
target_compile_definitions(release_resources_test PRIVATE
                           KORVANE_EXPECTED_VERSION="${PROJECT_VERSION}"
                           KORVANE_EXPECTED_RELEASE_NAME="${KORVANE_RELEASE_NAME}"
                           KORVANE_EXPECTED_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
                           KORVANE_EXPECTED_VERSION_MINOR=${PROJECT_VERSION_MINOR}
                           KORVANE_EXPECTED_VERSION_PATCH=${PROJECT_VERSION_PATCH})

korvane_add_test(run_flow_end_to_end_test SOURCES run_flow_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider)
target_compile_definitions(run_flow_end_to_end_test PRIVATE KORVANE_EXPECTED_VERSION="${PROJECT_VERSION}")

# The tool of this build against the simulated provider of the other bitness, in both registry
# views. The other build is the sibling folder (build/x86 beside build/x64) unless named; without
# it the test is skipped, and ctest reports it so.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KORVANE_OTHER_PLATFORM x86)
else()
  set(KORVANE_OTHER_PLATFORM x64)
endif()
get_filename_component(KORVANE_OTHER_BUILD_DEFAULT ${CMAKE_BINARY_DIR}/../${KORVANE_OTHER_PLATFORM} ABSOLUTE)
set(KORVANE_OTHER_BUILD_DIR ${KORVANE_OTHER_BUILD_DEFAULT} CACHE PATH
    "The build folder of the other bitness, for the cross-bitness test")
korvane_add_test(cross_bitness_test SOURCES cross_bitness_test.cc
                 LIBS test_support advapi32 DEPENDS korvane simprovider)
target_compile_definitions(cross_bitness_test PRIVATE
                           KORVANE_OTHER_BUILD_DIR="${KORVANE_OTHER_BUILD_DIR}")
set_tests_properties(cross_bitness_test PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

# The hand-over to the build of the other bitness: its decision over a scripted platform, and end
# to end with the other build's exe copied beside this one's (skipped without the other build).
korvane_add_test(bitness_hand_over_test SOURCES bitness_hand_over_test.cc
                 LIBS app provider_fixture advapi32 DEPENDS korvane simprovider loader_probe)
target_compile_definitions(bitness_hand_over_test PRIVATE KORVANE_OTHER_BUILD_DIR="${KORVANE_OTHER_BUILD_DIR}"
                           KORVANE_EXPECTED_VERSION="${PROJECT_VERSION}")
set_tests_properties(bitness_hand_over_test PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")

# The switches -a (every profile) and -l (list each account's section).
korvane_add_test(every_profile_end_to_end_test SOURCES every_profile_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider)
korvane_add_test(property_listing_end_to_end_test SOURCES property_listing_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider)

# The switches -r (restore from the backups) and -e (the exit status tells the outcome): parsing
# the status of each outcome, and end to end.
korvane_add_test(exit_status_test SOURCES exit_status_test.cc LIBS app)
korvane_add_test(property_restore_end_to_end_test SOURCES property_restore_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider)
korvane_add_test(exit_status_end_to_end_test SOURCES exit_status_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider)

# The switch -k (keep the newest backups, delete the older ones), end to end.
korvane_add_test(backup_housekeeping_end_to_end_test SOURCES backup_housekeeping_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider)

# The way back to a deleted property end to end: the backups a restore needs, no backup that
# nothing can use, a backup name taken in the same second, profile names in any case, -f and -b.
korvane_add_test(way_back_end_to_end_test SOURCES way_back_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider idle_program)

# The release's signing step with a throwaway certificate: the signature verifies, only the
# signature is added to the image, and the signed image runs as the unsigned one does.
add_test(NAME korvane_signing_check
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/signing_check.sh ${CMAKE_BINARY_DIR})
set_tests_properties(korvane_signing_check PROPERTIES TIMEOUT 120)

# The sample runs in the administrator's README and the developers' README are the demo's real
# output. The demo runs the 32-bit build.
if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
  add_test(NAME document_samples_check
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/document_samples_check.sh ${CMAKE_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR}/docs/README-admin.md ${PROJECT_SOURCE_DIR}/README.md)
  set_tests_properties(document_samples_check PROPERTIES TIMEOUT 120)
endif()

# The diagnostics on standard error, each line end to end.
korvane_add_test(diagnostic_lines_end_to_end_test SOURCES diagnostic_lines_end_to_end_test.cc
                 LIBS provider_fixture advapi32 DEPENDS korvane simprovider)

# The switch -c end to end: the rows of the failures that the text meets in silence, and the
# table's bytes. Every end-to-end run without -c is also run with it by the fixture.
korvane_add_test(csv_table_end_to_end_test SOURCES csv_table_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider)

# The tool's own stack guard: seeded before main, and a smashed stack ends the process with the
# platform's stack-overrun status. Both programs are hardened as the tool is.
add_executable(stack_smash stack_smash.cc)
set_target_properties(stack_smash PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KORVANE_TEST_DIR})
korvane_hardened_code(stack_smash)
korvane_add_test(stack_guard_test SOURCES stack_guard_test.cc LIBS test_support DEPENDS stack_smash)
korvane_hardened_code(stack_guard_test)

# The safeguards of unattended runs end to end: no delete without a backup unless forced, no backup
# where nothing is to be deleted, no change while the mail client runs, and what-if runs (-n).
korvane_add_test(safe_changes_end_to_end_test SOURCES safe_changes_end_to_end_test.cc
                 LIBS provider_fixture DEPENDS korvane simprovider idle_program)

# The run as the system account: the run of each logged-on user over a scripted platform.
korvane_add_test(system_account_run_test SOURCES system_account_run_test.cc LIBS app testing)
# End to end under Wine: the system account and the session list scripted by a probe, the users'
# runs real; and no DLL planted beside the exe is loaded.
add_executable(system_run_probe system_run_probe.cc)
target_link_libraries(system_run_probe PRIVATE app)
set_target_properties(system_run_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KORVANE_TEST_DIR})
korvane_add_test(system_account_end_to_end_test SOURCES system_account_end_to_end_test.cc
                 LIBS app provider_fixture advapi32
                 DEPENDS korvane simprovider system_run_probe loader_companion)
