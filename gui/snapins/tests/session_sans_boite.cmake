# Checks that the session in DIR showed no message box but the question to save the document
# when it closes: every dialog it opened did so without a complaint (a missing picture, a
# refused value). Included by session_run.cmake.
file(STRINGS ${DIR}/session.log boites REGEX "^box: ")
list(FILTER boites EXCLUDE REGEX "^box: Enregistrer les modifications de ")
# A box the including check expects and checks itself.
if(BOITE_ATTENDUE)
  list(FILTER boites EXCLUDE REGEX "${BOITE_ATTENDUE}")
endif()
if(boites)
  string(REPLACE ";" "\n" boites "${boites}")
  message(FATAL_ERROR "the session showed message boxes:\n${boites}")
endif()
