# The selection class on a hole of the recognition plate (recognise, scripted OK, write), and
# the turning-profile recogniser on a shaft of 100 grooves.
if(TARGET vekforme)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_executable(selection_bench ${CMAKE_CURRENT_LIST_DIR}/selection_bench.cpp)
  target_link_libraries(selection_bench PRIVATE vekforme cad model ${CAD_OCCT_LIBS} Qt6::Widgets benchmark::benchmark)
  target_include_directories(selection_bench PRIVATE ${CAD_OCCT_INCLUDE})
  set_target_properties(selection_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
