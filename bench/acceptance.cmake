# A floor picked on a shared part and accepted in ardel's scripted session: the CPU the acceptance
# takes, the part's maps made inside it.
if(TARGET ardel)
  add_executable(acceptance_bench ${CMAKE_CURRENT_LIST_DIR}/acceptance_bench.cpp)
  target_link_libraries(acceptance_bench PRIVATE benchmark::benchmark)
  target_compile_definitions(acceptance_bench PRIVATE ARDEL_PROGRAM="$<TARGET_FILE:ardel>"
                             ARDEL_DIST_DIR="${ARDEL_DIST_DIR}" ARDEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(acceptance_bench ardel)
  set_target_properties(acceptance_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
