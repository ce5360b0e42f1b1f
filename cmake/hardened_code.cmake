# korvane_hardened_code(TARGET...): the tool's own code is compiled with the stack protector
# (functions with arrays or addresses of locals check a guard value before they return) and with
# fortified string and memory functions (calls whose buffer sizes the compiler knows are checked
# at run time). Both need mingw-w64's libssp, which gcc adds when it links with
# -fstack-protector-strong; with -static it is linked in, so no DLL comes with it. The link option
# is passed on to whatever links one of these libraries (the tool, its tests, the benchmarks). An
# executable also gets the tool's own guard (common/stack_guard.c), seeded without libssp's
# cryptographic start-up.
function(korvane_hardened_code)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:C,CXX>:-fstack-protector-strong>
      $<$<COMPILE_LANGUAGE:C,CXX>:-D_FORTIFY_SOURCE=2>)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -fstack-protector-strong)
      target_link_libraries(${target} PRIVATE stack_guard)
    else()
      target_link_options(${target} INTERFACE -fstack-protector-strong)
    endif()
  endforeach()
endfunction()
