# Shape recognition on a plate of about 500 faces: 100 counterbored holes and a pocket of 50
# notches; a hole, the pocket by its bottom and by one wall.
if(TARGET vekforme)
  add_executable(recognition_bench ${CMAKE_CURRENT_LIST_DIR}/recognition_bench.cpp)
  target_link_libraries(recognition_bench PRIVATE vekforme cad ${CAD_OCCT_LIBS} benchmark::benchmark)
  target_include_directories(recognition_bench PRIVATE ${CAD_OCCT_INCLUDE})
  set_target_properties(recognition_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
