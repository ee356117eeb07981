add_executable(nccode_bench ${CMAKE_CURRENT_LIST_DIR}/nccode_bench.cpp)
target_link_libraries(nccode_bench PRIVATE vekcode benchmark::benchmark)
target_compile_definitions(nccode_bench PRIVATE ARDEL_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/..")
set_target_properties(nccode_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
