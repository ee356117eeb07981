# CAD host: a part of about 2,000 faces (a grid of counterbored holes): opening its file, a
# walk of its faces, loops and edges as the recognition reads them, extreme points.
if(TARGET cad)
  add_executable(cad_bench ${CMAKE_CURRENT_LIST_DIR}/cad_bench.cpp)
  target_link_libraries(cad_bench PRIVATE cad ${CAD_OCCT_LIBS} benchmark::benchmark)
  target_include_directories(cad_bench PRIVATE ${CAD_OCCT_INCLUDE})
  set_target_properties(cad_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
