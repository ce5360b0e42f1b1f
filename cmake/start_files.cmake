# The 32-bit start file that registers a module's unwind tables (common/frame_registration.c)
# takes the place of the toolchain's crtbegin.o in every 32-bit module: the toolchain's first
# asks the module loader for a shared "libgcc_s_dw2-1.dll", which costs a search of the whole
# DLL path at every start of every module, although a static build never uses it. Built when
# the build folder is configured, into a folder that the compiler driver searches first (-B).
# The 64-bit platform unwinds through the system's tables and keeps its own start file.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(KORVANE_START_FILES ${CMAKE_BINARY_DIR}/start-files)
  set(KORVANE_FRAME_REGISTRATION ${PROJECT_SOURCE_DIR}/common/frame_registration.c)
  file(MAKE_DIRECTORY ${KORVANE_START_FILES})
  execute_process(
    COMMAND ${CMAKE_C_COMPILER} -O2 -g0 -fno-asynchronous-unwind-tables -Wall -Wextra -Werror
            -c ${KORVANE_FRAME_REGISTRATION} -o ${KORVANE_START_FILES}/crtbegin.o
    RESULT_VARIABLE KORVANE_START_FILE_RESULT
    ERROR_VARIABLE KORVANE_START_FILE_ERRORS)
  if(NOT KORVANE_START_FILE_RESULT EQUAL 0)
    message(FATAL_ERROR "The start file did not compile:\n${KORVANE_START_FILE_ERRORS}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KORVANE_FRAME_REGISTRATION})
  add_link_options(-B${KORVANE_START_FILES}/)
endif()
