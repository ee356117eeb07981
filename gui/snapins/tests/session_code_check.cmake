# Runs an ardel session in its folder (the phase dialog writes the NC program there) and checks
# the program: it must exist and hold every operation of the milling example and its end.
execute_process(COMMAND ${ARDEL} --session ${DIR}/session.txt --log ${DIR}/session.log
                WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(READ ${DIR}/session.log log)
  message(FATAL_ERROR "ardel --session failed (${rc}):\n${log}")
endif()
if(NOT EXISTS ${DIR}/${PROGRAM})
  message(FATAL_ERROR "no NC program ${PROGRAM} written")
endif()
file(READ ${DIR}/${PROGRAM} nc)
foreach(text "(OPERATION CONTOUR EXTERIEUR CONTOURNAGE)" "(OPERATION POCHE POCHE)" "(OPERATION TROU D8.5 2 TARAUDAGE)"
             "M30")
  string(FIND "${nc}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} lacks ${text}")
  endif()
endforeach()
