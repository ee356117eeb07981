# Runs an ardel session in a fresh temporary folder of its own, so that parallel runs and the
# documents an earlier run saved never meet: the example assemblies, parts and CAM documents as
# shipped, the script as session.txt. The session runs in that folder (the phase dialog writes
# its programs there) with its own settings; then CHECK, when given, is included with DIR naming
# the folder (other variables given on the command line reach it too). The folder goes once
# everything passed, and stays for a look when something failed.
#   -DARDEL=<program> -DEXAMPLES=<folder> -DSCRIPT=<file> -DNAME=<test> [-DPREPARE=<cmake file>]
#   [-DCHECK=<cmake file>]
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(tmp "$ENV{TMPDIR}")
else()
  set(tmp /tmp)
endif()
execute_process(COMMAND mktemp -d "${tmp}/ardel_${NAME}_XXXXXX" OUTPUT_VARIABLE DIR
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT IS_DIRECTORY "${DIR}")
  message(FATAL_ERROR "no temporary folder for the session")
endif()
file(GLOB parts ${EXAMPLES}/*.sldprt ${EXAMPLES}/*.SLDASM ${EXAMPLES}/*.Vek)
file(COPY ${parts} DESTINATION ${DIR})
file(COPY_FILE ${SCRIPT} ${DIR}/session.txt)
# A session that needs more (an installation folder of its own) lays it out in PREPARE.
if(PREPARE)
  include(${PREPARE})
endif()
set(ENV{XDG_CONFIG_HOME} ${DIR}/config)
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${ARDEL} --session ${DIR}/session.txt --log ${DIR}/session.log
                WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  set(log "")
  if(EXISTS ${DIR}/session.log)
    file(READ ${DIR}/session.log log)
  endif()
  message(FATAL_ERROR "ardel --session failed (${rc}) in ${DIR}:\n${log}")
endif()
if(CHECK)
  include(${CHECK})
endif()
file(REMOVE_RECURSE ${DIR})
