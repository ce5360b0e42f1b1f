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
