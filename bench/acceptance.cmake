# A floor picked on a shared part and accepted in ardel's scripted session: the CPU the acceptance
# takes, the part's maps made inside it; and the part's map alone, made in the bench itself.
if(TARGET ardel AND TARGET vekcode_controle AND TARGET cad)
  add_executable(acceptance_bench ${CMAKE_CURRENT_LIST_DIR}/acceptance_bench.cpp)
  target_include_directories(acceptance_bench SYSTEM PRIVATE ${CAD_OCCT_INCLUDE})
  target_link_libraries(acceptance_bench PRIVATE vekcode_controle cad ${CAD_OCCT_LIBS} benchmark::benchmark)
  target_compile_definitions(acceptance_bench PRIVATE ARDEL_PROGRAM="$<TARGET_FILE:ardel>"
                             ARDEL_DIST_DIR="${ARDEL_DIST_DIR}" ARDEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(acceptance_bench ardel)
  set_target_properties(acceptance_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
