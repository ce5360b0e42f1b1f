# The front end's own tests.
korvane_add_test(parse_arguments_test SOURCES parse_arguments_test.cc LIBS frontend)

if(TARGET korvane)
  # The tool is one file: it imports only Windows' own DLLs.
  add_test(NAME korvane_imports_check
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/imports_check.sh ${KORVANE_OBJDUMP} $<TARGET_FILE:korvane>)
endif()

if(TARGET korvane AND TARGET provider_fixture)
  korvane_add_test(run_flow_end_to_end_test SOURCES run_flow_end_to_end_test.cc
                   LIBS provider_fixture DEPENDS korvane simprovider)
endif()

# The tool of this build against the simulated provider of the other bitness, in both registry
# views. The other build is the sibling folder (build/x86 beside build/x64) unless named.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(KORVANE_OTHER_PLATFORM x86)
else()
  set(KORVANE_OTHER_PLATFORM x64)
endif()
get_filename_component(KORVANE_OTHER_BUILD_DEFAULT ${CMAKE_BINARY_DIR}/../${KORVANE_OTHER_PLATFORM} ABSOLUTE)
set(KORVANE_OTHER_BUILD_DIR ${KORVANE_OTHER_BUILD_DEFAULT} CACHE PATH
    "The build folder of the other bitness, for the cross-bitness test")
if(TARGET korvane AND TARGET simprovider)
  korvane_add_test(cross_bitness_test SOURCES cross_bitness_test.cc
                   LIBS test_support advapi32 DEPENDS korvane simprovider)
  target_compile_definitions(cross_bitness_test PRIVATE
                             KORVANE_OTHER_BUILD_DIR="${KORVANE_OTHER_BUILD_DIR}")
endif()

# The switches -a (every profile) and -l (list each account's section).
if(TARGET korvane AND TARGET simprovider AND TARGET provider_fixture)
  korvane_add_test(every_profile_end_to_end_test SOURCES every_profile_end_to_end_test.cc
                   LIBS provider_fixture DEPENDS korvane simprovider)
  korvane_add_test(property_listing_end_to_end_test SOURCES property_listing_end_to_end_test.cc
                   LIBS provider_fixture DEPENDS korvane simprovider)
endif()
