# Host view: one 1600 x 1000 frame with 1,000,000 wire segments, painted offscreen.
if(TARGET hostapp)
  add_executable(host_bench ${CMAKE_CURRENT_LIST_DIR}/host_bench.cpp)
  target_link_libraries(host_bench PRIVATE hostapp benchmark::benchmark)
  set_target_properties(host_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
