# Fails when the program has a test that none of its areas' filters names (FILTER is the
# negation of all of them), as such a test would never run.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests --gtest_filter=${FILTER}
    OUTPUT_VARIABLE listed RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${result}):\n${listed}")
endif()
string(REGEX MATCHALL "\n  [^\n]+" tests "\n${listed}")
if(tests)
    message(FATAL_ERROR "Tests in no ctest entry of ${PROGRAM}:\n${listed}")
endif()
