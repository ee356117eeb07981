# Offset engine: closed offset of a 200-element contour, pocket clearing, open-chain offset;
# the same offsets by Open CASCADE when it is available, for comparison.
add_executable(wire_bench ${CMAKE_CURRENT_LIST_DIR}/wire_bench.cpp)
target_link_libraries(wire_bench PRIVATE wire util benchmark::benchmark)
target_include_directories(wire_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../outside/wire/tests)
set_target_properties(wire_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
if(WIRE_OCCT_LIBS)
  target_sources(wire_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../outside/wire/tests/occt_oracle.cpp)
  target_include_directories(wire_bench PRIVATE ${WIRE_OCCT_INCLUDE})
  target_link_libraries(wire_bench PRIVATE ${WIRE_OCCT_LIBS})
  target_compile_definitions(wire_bench PRIVATE WIRE_BENCH_OCCT=1)
endif()
