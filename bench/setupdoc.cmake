# Setup documentation program: a writing of 20 phases, 200 tools and 1,000 operations in free
# flow.
if(TARGET setupdoc)
  add_executable(setupdoc_bench ${CMAKE_CURRENT_LIST_DIR}/setupdoc_bench.cpp)
  target_link_libraries(setupdoc_bench PRIVATE setupdoc benchmark::benchmark)
  target_compile_definitions(setupdoc_bench PRIVATE ARDEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(setupdoc_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
