# STEP import through the translator run in a child process: a part of 2,000 faces and an
# assembly of 200 components, each opened as a document.
if(TARGET cad_steprun AND TARGET cad_step_fixtures)
  add_executable(step_bench ${CMAKE_CURRENT_LIST_DIR}/step_bench.cpp)
  target_link_libraries(step_bench PRIVATE cad cad_steprun cad_step_fixtures ${CAD_OCCT_LIBS} benchmark::benchmark)
  target_include_directories(step_bench PRIVATE ${CAD_OCCT_INCLUDE})
  target_compile_definitions(step_bench PRIVATE ARDEL_DIST_DIR="${ARDEL_DIST_DIR}")
  add_dependencies(step_bench ardelstep)
  set_target_properties(step_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
