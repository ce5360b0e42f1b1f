# Two builds of one commit, in any two folders, give the same bytes.
# - Debug information (kept out of the product, see release_image.cmake), __FILE__ and the
#   assembler's file symbols name sources relative to the tree and the build folder, never by
#   their absolute paths. The build folder may lie inside the tree, so its map comes last: the
#   compiler tries the last matching map first.
# - The time stamp of a PE header is SOURCE_DATE_EPOCH's when that is set at configure time,
#   else 0: the linker writes none, and the tools that rewrite the release image are given it.
add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX,ASM>:-g>
  $<$<COMPILE_LANGUAGE:C,CXX,ASM>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>
  $<$<COMPILE_LANGUAGE:C,CXX,ASM>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=build/>)
add_link_options(-Wl,--no-insert-timestamp)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(KORVANE_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  set(KORVANE_SOURCE_DATE_EPOCH 0)
endif()
