# korvane_release_image(TARGET): makes an executable a release image.
# - Hardened: address space layout randomisation (with high-entropy addresses on the 64-bit
#   platform), no execution of data pages, and aware of terminal servers (no compatibility
#   shims for sessions).
# - Made for Windows 7 and later, as its manifest says: subsystem and OS version 6.1 in the
#   header (the linker's defaults are older on the 32-bit platform).
# - Stripped: its symbols and debug information move to TARGET.exe.debug beside it, which the
#   image names in a GNU debug link (with the file's checksum) for debuggers.
function(korvane_release_image target)
  target_link_options(${target} PRIVATE -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware
    -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1
    -Wl,--major-os-version,6 -Wl,--minor-os-version,1)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_link_options(${target} PRIVATE -Wl,--high-entropy-va)
  endif()
  # The debug link holds the file's name only, so the commands run beside the image. Each tool
  # writes a time stamp into the header of what it writes: SOURCE_DATE_EPOCH's (see
  # reproducible_build.cmake), never the clock's.
  set(stamp ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KORVANE_SOURCE_DATE_EPOCH})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${stamp} ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE_NAME:${target}>
            $<TARGET_FILE_NAME:${target}>.debug
    COMMAND ${stamp} ${CMAKE_STRIP} --strip-all $<TARGET_FILE_NAME:${target}>
    COMMAND ${stamp} ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug
            $<TARGET_FILE_NAME:${target}>
    WORKING_DIRECTORY $<TARGET_FILE_DIR:${target}>
    VERBATIM)
endfunction()
