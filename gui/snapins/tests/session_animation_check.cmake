# Checks a session that animated an example then coded it, in its folder DIR: no message box
# on the way, and the example's NC program written whole (PLAQUE.ngc for milling, ARBRE.nc for
# turning). Included by session_run.cmake.
# The turning example finishes its profile to the Ø40's shoulder and leaves the Ø40 behind it,
# where the chuck holds the part, at the bar's Ø42: the program says so once written.
if(NAME STREQUAL "animation_tournage")
  set(BOITE_ATTENDUE "^box: DIAMETRE NON TOURNE$")
  file(READ ${DIR}/session.log journal)
  string(FIND "${journal}" "box: DIAMETRE NON TOURNE\nDe Z-26.825 à Z-35 : Ø40 laissé au Ø42 de la barre (X42)\n" vu)
  if(vu EQUAL -1)
    message(FATAL_ERROR "the Ø40 left at the bar's Ø42 is not said:\n${journal}")
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/session_sans_boite.cmake)
if(EXISTS ${DIR}/ARBRE.nc)
  include(${CMAKE_CURRENT_LIST_DIR}/session_tournage_check.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/session_code_check.cmake)
endif()
