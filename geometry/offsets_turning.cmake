# Included by geometry/CMakeLists.txt: offsets through the wire library, wire routines,
# classification and turning profiles.
target_sources(vektrajet PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wire_routines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassGeom_offset.cpp
)
target_link_libraries(vektrajet PUBLIC wire util)

ardel_test(geometry_offset_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/offset_test.cpp
  LIBS vektrajet)
