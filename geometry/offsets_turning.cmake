# Included by geometry/CMakeLists.txt: offsets through the wire library, wire routines,
# classification and turning profiles.
target_sources(vektrajet PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wire_routines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassGeom_offset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassGeom_segoffset.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassGeom_centre.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassGeom_turning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassGeom_groove.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClassGeom_classify.cpp
)
target_link_libraries(vektrajet PUBLIC wire util)

ardel_test(geometry_offset_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/offset_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/segoffset_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/centre_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/turning_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/groove_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/classify_test.cpp
  LIBS vektrajet)
