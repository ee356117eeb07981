# Checks the NC program the turning session wrote in its folder DIR: ARBRE.nc holds every
# operation of the turning example, in the example's order, and its end. Included by
# session_run.cmake.
if(NOT EXISTS ${DIR}/ARBRE.nc)
  message(FATAL_ERROR "no NC program ARBRE.nc written")
endif()
file(READ ${DIR}/ARBRE.nc nc)
set(avant -1)
foreach(text "(OPERATION ARBRE EBAUCHE)" "(OPERATION ARBRE FINITION)" "(OPERATION FILETAGE M20 FILETAGE)"
             "(OPERATION GORGE GORGE)" "(OPERATION CENTRE POINTAGE)" "M30")
  string(FIND "${nc}" "${text}" at)
  if(at EQUAL -1 OR NOT at GREATER avant)
    message(FATAL_ERROR "ARBRE.nc lacks ${text} after the operations before it")
  endif()
  set(avant ${at})
endforeach()
