# Checks a session that animated an example then coded it, in its folder DIR: no message box
# on the way, and the example's NC program written whole (PLAQUE.ngc for milling, ARBRE.nc for
# turning). Included by session_run.cmake.
# The turning example turns its whole profile to the part's back: no box either.
include(${CMAKE_CURRENT_LIST_DIR}/session_sans_boite.cmake)
if(EXISTS ${DIR}/ARBRE.nc)
  include(${CMAKE_CURRENT_LIST_DIR}/session_tournage_check.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/session_code_check.cmake)
endif()
