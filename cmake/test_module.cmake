# korvane_test_module(TARGET...): a module that only the tests, the demo or the benchmarks load
# (the simulated provider, the test DLLs) carries no debug information: the tool's own figures
# should not include mapping and reading megabytes of it.
function(korvane_test_module)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -g0)
    target_link_options(${target} PRIVATE -Wl,--strip-debug)
  endforeach()
endfunction()
