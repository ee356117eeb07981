# Phase dialog: a 1,000,000-line NC program shown in the dialog, then saved unchanged.
if(TARGET corvanegui)
  add_executable(progcn_bench ${CMAKE_CURRENT_LIST_DIR}/progcn_bench.cpp)
  target_link_libraries(progcn_bench PRIVATE corvanegui benchmark::benchmark)
  target_compile_definitions(progcn_bench PRIVATE ARDEL_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}/..")
  set_target_properties(progcn_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
