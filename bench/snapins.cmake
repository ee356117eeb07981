# Component measurement: the extreme diameter of the turning example's shaft.
if(TARGET corvaneutil)
  add_executable(snapins_bench ${CMAKE_CURRENT_LIST_DIR}/snapins_bench.cpp)
  target_link_libraries(snapins_bench PRIVATE corvaneutil benchmark::benchmark)
  target_compile_definitions(snapins_bench PRIVATE ARDEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(snapins_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
