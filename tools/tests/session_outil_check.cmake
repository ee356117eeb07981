# The build's installation comes out of the tool session in DIR as it went in. Included by
# session_run.cmake.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DIST}/VEKOutil/Part/VEKoutilF1.sldprt
                        ${DIR}/VEKoutilF1.installe RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the session changed the build's installed VEKoutilF1.sldprt")
endif()
