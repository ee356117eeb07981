# The gouge check of coded milling operations: 100,000 moves against a part of 2,000 faces, and
# coding the examples with and without it.
if(TARGET vekcode_controle AND TARGET ardel_job)
  add_executable(gouge_bench ${CMAKE_CURRENT_LIST_DIR}/gouge_bench.cpp)
  target_include_directories(gouge_bench SYSTEM PRIVATE ${CAD_OCCT_INCLUDE})
  target_link_libraries(gouge_bench PRIVATE vekcode_controle ardel_job cad ${CAD_OCCT_LIBS} benchmark::benchmark)
  target_compile_definitions(gouge_bench PRIVATE ARDEL_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/.."
                                                  ARDEL_DIST_DIR="${ARDEL_DIST_DIR}")
  set_target_properties(gouge_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
