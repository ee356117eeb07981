# Included by geometry/CMakeLists.txt: offsets through the wire library, wire routines,
# classification and turning profiles.
target_sources(vektrajet PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/wire_routines.cpp
)
target_link_libraries(vektrajet PUBLIC wire util)
