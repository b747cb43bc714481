# The suite replays every saved fuzz input: each target built with replay_main.cpp instead of
# libFuzzer, and a test FuzzReplay.NAME that runs it on fuzz/corpus/NAME.
include(${CMAKE_SOURCE_DIR}/fuzz/targets.cmake)
foreach(target ${ORALIX_FUZZ_TARGETS})
  oralix_fuzz_program(replay_${target} ${target} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  add_test(NAME FuzzReplay.${target} COMMAND replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target})
  set_tests_properties(FuzzReplay.${target} PROPERTIES TIMEOUT 60
                       ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endforeach()
