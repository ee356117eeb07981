# Propagation of a counterbored hole to the other 99 of a plate.
if(TARGET vekforme)
  add_executable(propagation_bench ${CMAKE_CURRENT_LIST_DIR}/propagation_bench.cpp)
  target_link_libraries(propagation_bench PRIVATE vekforme cad ${CAD_OCCT_LIBS} benchmark::benchmark)
  target_include_directories(propagation_bench PRIVATE ${CAD_OCCT_INCLUDE})
  set_target_properties(propagation_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
