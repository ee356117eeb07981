# Milling strategies: pocket clearing and contouring.
add_executable(milling_bench ${CMAKE_CURRENT_LIST_DIR}/milling_bench.cpp)
target_link_libraries(milling_bench PRIVATE vektrajet benchmark::benchmark)
set_target_properties(milling_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
