# The front end's own tests.
korvane_add_test(parse_arguments_test SOURCES parse_arguments_test.cc LIBS frontend)

if(TARGET korvane)
  # The tool is one file: it imports only Windows' own DLLs.
  add_test(NAME korvane_imports_check
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/imports_check.sh ${KORVANE_OBJDUMP} $<TARGET_FILE:korvane>)
endif()
