# Fails when a test of the build in BUILD has no time limit (TIMEOUT property): without one, a
# hang would hold the suite for ctest's default of 25 minutes. Each test's properties are a list
# of their own in ctest's JSON listing; counting the TIMEOUT entries against the tests keeps the
# check fast on a suite of thousands.
execute_process(COMMAND ${CTEST} --show-only=json-v1 WORKING_DIRECTORY ${BUILD}
                OUTPUT_VARIABLE json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed (${rc})")
endif()
string(JSON n LENGTH "${json}" tests)
if(n EQUAL 0)
  message(FATAL_ERROR "no test listed")
endif()
string(REGEX MATCHALL "\"name\" *: *\"TIMEOUT\",[ \t\r\n]*\"value\" *: *[1-9][0-9]*" limits "${json}")
list(LENGTH limits m)
if(NOT m EQUAL n)
  message(FATAL_ERROR "${n} tests, ${m} time limits: a test has no TIMEOUT property")
endif()
message(STATUS "${n} tests, each with its time limit")
