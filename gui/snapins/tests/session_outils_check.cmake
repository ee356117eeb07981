# Checks that the tool dialogs of the session in DIR took every tool's values as they stand: no
# refusal of its cutting data or of its dimensions. Included by session_run.cmake.
file(STRINGS ${DIR}/session.log refus REGEX "^box: (Conditions de coupe|Dimension|Désignation|Correcteur|Numéro)")
if(refus)
  string(REPLACE ";" "\n" refus "${refus}")
  message(FATAL_ERROR "the tool dialog refused the example's tools:\n${refus}")
endif()
