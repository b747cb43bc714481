# Writes a CTest file with one test per GoogleTest suite of TEST_EXECUTABLE (run after each
# build of it): the suite's tests run in one process. Used by the sanitizer build, where starting
# the test program costs far more than most tests take.
# Variables: TEST_EXECUTABLE, OUT (the file written), WORK_DIR, LSAN_SUPPRESSIONS.
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${listed})")
endif()
string(REPLACE "\n" ";" lines "${listing}")
# A suite's line is its name and a dot at the start of a line ("Suite." or "Prefix/Suite.",
# typed suites followed by a comment); its tests' lines are indented. Each suite's count of tests
# is its cost: CTest starts the costliest first, so the long suites do not end the run alone.
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND suites "${current}")
    set(count_${current} 0)
  elseif(line MATCHES "^  [^ ]" AND DEFINED current)
    math(EXPR count_${current} "${count_${current}} + 1")
  endif()
endforeach()
set(body "")
foreach(suite IN LISTS suites)
  set(env "LSAN_OPTIONS=suppressions=${LSAN_SUPPRESSIONS}:print_suppressions=0")
  set(extra "")
  if(suite STREQUAL "InstalledPackage")
    # Installs the package Package.Make makes.
    set(extra "FIXTURES_REQUIRED OralixPackage")
  elseif(suite STREQUAL "WindowFrontEnd")
    # The X libraries SDL loads and unloads in the test process keep memory whose stacks cannot
    # be named at exit: leak checking is left to the other suites.
    set(env "ASAN_OPTIONS=detect_leaks=0")
  endif()
  string(APPEND body "add_test([=[${suite}]=] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [==[${WORK_DIR}]==] TIMEOUT 900 "
         "COST ${count_${suite}} ENVIRONMENT [==[${env}]==] ${extra})\n")
endforeach()
if(body STREQUAL "")
  message(FATAL_ERROR "${TEST_EXECUTABLE} listed no test suite")
endif()
file(WRITE "${OUT}" "${body}")
