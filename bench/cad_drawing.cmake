# CAD host drawings: a sheet with 2,000 notes and a view of about 5,000 model edges: a click's
# hit test, and the sheet rendered as SVG and PNG.
if(TARGET cad_render)
  add_executable(cad_drawing_bench ${CMAKE_CURRENT_LIST_DIR}/cad_drawing_bench.cpp)
  target_link_libraries(cad_drawing_bench PRIVATE cad cad_render ${CAD_OCCT_LIBS} benchmark::benchmark)
  target_include_directories(cad_drawing_bench PRIVATE ${CAD_OCCT_INCLUDE})
  set_target_properties(cad_drawing_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
