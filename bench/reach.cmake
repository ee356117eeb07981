# A floor's passes held with the tool as held under a declared block: the stock's top read under
# a holder's width over a cut block, and an operation's long toolpath emptied before it is computed
# again.
if(TARGET vekcode_controle AND TARGET vektrajet)
  add_executable(reach_bench ${CMAKE_CURRENT_LIST_DIR}/reach_bench.cpp)
  target_link_libraries(reach_bench PRIVATE vekcode_controle vektrajet benchmark::benchmark)
  set_target_properties(reach_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
