# Checks that the session in DIR wrote its settings into its own store (XDG_CONFIG_HOME of the
# session), never the user's. Included by session_run.cmake.
if(NOT EXISTS ${DIR}/config/ardel/registre.txt)
  message(FATAL_ERROR "the session wrote no settings into its own store")
endif()
