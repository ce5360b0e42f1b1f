# The messaging runtime loader's tests, its test provider and its probe program.

# build/<platform>/echo_provider.dll: exports all 141 keys, each answering with a value computed
# from its key and every argument byte (tests/echo_provider/echo_value.h).
add_library(echo_provider SHARED echo_provider/echo_provider.cc)
target_include_directories(echo_provider PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(echo_provider PROPERTIES
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
korvane_test_module(echo_provider)

# A stand-in for a messaging stub planted beside a program (copied there as "mapi32.dll" by the
# test): leaves a trace file when loaded, so a test can show that it never is.
add_library(loader_planted_stub SHARED loader_planted_stub.cc)
set_target_properties(loader_planted_stub PROPERTIES
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${KORVANE_TEST_DIR})
# Its export is the stub's undecorated "FGetComponentPath".
target_link_options(loader_planted_stub PRIVATE -Wl,--kill-at)
korvane_test_module(loader_planted_stub)

# A provider that imports a companion DLL found in its own folder; the companion leaves a trace
# of the path it was loaded from, so a test can show which copy was loaded.
add_library(loader_companion SHARED loader_companion.cc)
add_library(loader_companion_provider SHARED loader_companion_provider.cc)
target_link_libraries(loader_companion_provider PRIVATE loader_companion)
set_target_properties(loader_companion loader_companion_provider PROPERTIES
  PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${KORVANE_TEST_DIR})
korvane_test_module(loader_companion loader_companion_provider)

# Calls functions of any arity (stdcall on the 32-bit platform, the 64-bit platform's one
# convention there), the scripted platform of the unit tests, and the description of every
# entry point.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LOADER_CALL_HELPER loader_call_x64.cc)
else()
  set(LOADER_CALL_HELPER loader_call_stdcall.cc)
endif()
add_library(loader_test_support STATIC ${LOADER_CALL_HELPER} loader_fake_platform.cc
            forwarding_entry_point_table.S)
target_link_libraries(loader_test_support PUBLIC loader)
target_include_directories(loader_test_support PUBLIC ${PROJECT_SOURCE_DIR})

korvane_add_test(provider_binding_test SOURCES provider_binding_test.cc
                 LIBS loader_test_support)
korvane_add_test(provider_search_test SOURCES provider_search_test.cc
                 LIBS loader_test_support)
korvane_add_test(provider_module_path_test SOURCES provider_module_path_test.cc
                 LIBS loader_test_support)
korvane_add_test(forwarding_entry_points_test SOURCES forwarding_entry_points_test.cc
                 LIBS loader_test_support test_support DEPENDS echo_provider)

# build/x86/tests/loader_probe.exe: calls MAPIInitialize through the loader and prints what got
# bound; the real-path tests run it in fresh processes, because a binding lasts for a process.
add_executable(loader_probe loader_probe.cc)
target_link_libraries(loader_probe PRIVATE loader)
set_target_properties(loader_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KORVANE_TEST_DIR})

korvane_add_test(loader_routes_test SOURCES loader_routes_test.cc
                 LIBS test_support advapi32
                 DEPENDS loader_probe echo_provider loader_planted_stub loader_companion
                         loader_companion_provider korvane)
