# Machining tree: one rebuild of a document with 200 tools, 5,000 operations, 2,000 entities.
if(TARGET corvanetreeview)
  add_executable(treeview_bench ${CMAKE_CURRENT_LIST_DIR}/treeview_bench.cpp)
  target_link_libraries(treeview_bench PRIVATE corvanetreeview benchmark::benchmark)
  set_target_properties(treeview_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
