# STEP import through the translator run in a child process: a part of 2,000 faces and an
# assembly of 200 components, each opened as a document; the mixed part against Open CASCADE's
# plain reading, in process and in a child process of its own (step_plain_reader).
if(TARGET cad_steprun AND TARGET cad_step_fixtures)
  add_executable(step_plain_reader ${CMAKE_CURRENT_LIST_DIR}/step_plain_reader.cpp)
  target_include_directories(step_plain_reader SYSTEM PRIVATE ${CAD_OCCT_INCLUDE})
  # Only what the reader needs: what they need in turn comes with them.
  set(STEP_PLAIN_LIBS ${CAD_OCCT_LIBS})
  list(FILTER STEP_PLAIN_LIBS INCLUDE REGEX "/libTK(ernel|BRep|XSBase|STEP)\\.so$")
  target_link_libraries(step_plain_reader PRIVATE ${STEP_PLAIN_LIBS})
  set_target_properties(step_plain_reader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_executable(step_bench ${CMAKE_CURRENT_LIST_DIR}/step_bench.cpp)
  target_link_libraries(step_bench PRIVATE cad cad_steprun cad_step_fixtures ${CAD_OCCT_LIBS} benchmark::benchmark)
  target_include_directories(step_bench PRIVATE ${CAD_OCCT_INCLUDE})
  target_compile_definitions(step_bench PRIVATE ARDEL_DIST_DIR="${ARDEL_DIST_DIR}"
                             ARDEL_BENCH_DIR="${CMAKE_BINARY_DIR}/bench")
  add_dependencies(step_bench ardelstep step_plain_reader)
  set_target_properties(step_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
