# The Windows build (MinGW-w64, see cmake/mingw-w64-x86_64.cmake): the layers that need no
# operating system, the beginning of the platform layer's Win32 implementation (platform/win32,
# the same headers as the Linux one), and one test executable of their tests, the same sources
# as the Linux suite's, run under Wine by scripts/test --windows.

# Static executables: MinGW's C++ runtime and winpthreads inside, no DLLs to carry beside them.
add_link_options(-static)

oralix_layer(base)
oralix_layer(frontend base)
oralix_layer(psola base)
oralix_layer(platform base FROM platform/win32)
# The platform sources both systems share: they call no operating system (drive_map only the
# C runtime's getcwd).
set(ORALIX_PORTABLE_PLATFORM_SOURCES accessibility_monitor accessible_roles audio_output command_line drive_map environment
    key_script midi_output paced_output path_case power_status recorded_input recorder_feed
    manual_clock shell_open shell_opener stdout_output system_error_text terminal_keys tool_folder wave_decoding)
list(TRANSFORM ORALIX_PORTABLE_PLATFORM_SOURCES REPLACE "(.+)" "${CMAKE_SOURCE_DIR}/platform/\\1.cpp")
target_sources(oralix_platform PRIVATE ${ORALIX_PORTABLE_PLATFORM_SOURCES})
target_compile_definitions(oralix_platform PRIVATE ORALIX_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
# Sound: waveOut (winmm), Media Foundation's decoders.
target_link_libraries(oralix_platform PRIVATE winmm mfplat mfreadwrite mfuuid ole32)
# The layers above the platform, the same sources as on Linux.
oralix_layer(console platform base)
oralix_layer(media console platform base)
oralix_layer(speech media console platform base)
oralix_layer(synth speech media console platform base)
oralix_layer(access speech media console platform base)
oralix_layer(voices speech frontend psola media console platform base)
# The network: its portable sources, and for now the twin of a machine without a network.
oralix_layer(net platform base FROM net/win32)
target_sources(oralix_net PRIVATE ${CMAKE_SOURCE_DIR}/net/progress_report.cpp ${CMAKE_SOURCE_DIR}/net/readiness_wait.cpp)
oralix_layer(engine net access speech media console platform base)
oralix_layer(app engine net access synth voices frontend psola speech media console platform base)
oralix_layer(winshim platform base)

add_executable(roteirix app/roteirix_main.cpp)
add_executable(timbrix app/timbrix_main.cpp)
foreach(program roteirix timbrix)
  target_link_libraries(${program} PRIVATE oralix_app)
  target_include_directories(${program} PRIVATE ${ORALIX_LAYER_VIEW_app})
endforeach()


if(ORALIX_TESTS)
  # GoogleTest from Debian's sources (package googletest), built inside this build tree with this
  # build's compiler. Its own warning flags are its own business, so -Werror is not imposed on it.
  set(ORALIX_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ORALIX_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(target gtest gtest_main)
    target_compile_options(${target} PRIVATE -Wno-error)
  endforeach()

  file(GLOB ORALIX_WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/base/*_test.cpp
       ${CMAKE_SOURCE_DIR}/tests/frontend/*_test.cpp
       ${CMAKE_SOURCE_DIR}/tests/psola/*_test.cpp
       ${CMAKE_SOURCE_DIR}/tests/console/*_test.cpp
       ${CMAKE_SOURCE_DIR}/tests/speech/*_test.cpp
       ${CMAKE_SOURCE_DIR}/tests/synth/*_test.cpp
       ${CMAKE_SOURCE_DIR}/tests/access/*_test.cpp)
  # The platform facilities the Win32 implementation has so far, and the portable platform sources.
  file(GLOB ORALIX_WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/win32/*_test.cpp)
  list(APPEND ORALIX_WINDOWS_TEST_SOURCES ${ORALIX_WIN32_TEST_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/script_run.cpp
       ${CMAKE_SOURCE_DIR}/tools/natural_voice_sentences.cpp)
  # (path_case is Linux's: its names differ only in case, and a Windows folder holds one of them.)
  foreach(test program_folder manual_clock terminal_keys paced_output accessibility_monitor accessible_roles wave_decoding)
    list(APPEND ORALIX_WINDOWS_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/platform/${test}_test.cpp)
  endforeach()
  # Left out while they use what the Windows build lacks: brltty's daemon (braille_brltty), the
  # JPEG encoder of the test pictures (bitmap_file), and POSIX's mkdtemp for their folders
  # (wave_queue, diphone_synth; temp_home.h has makeTempFolder for every system).
  # The speech tests that give the speech host folders of the temporary folder (C:\...\Temp) as
  # settings: the drive map reads such a name as drive C: of the per-user folder until it has
  # Windows' real drive letters (speech_route also stops with a fault under Wine there, not yet
  # looked into).
  list(FILTER ORALIX_WINDOWS_TEST_SOURCES EXCLUDE REGEX "/tests/(console/braille_brltty|console/bitmap_file|speech/wave_queue|synth/diphone_synth)_test\\.cpp$")
  list(FILTER ORALIX_WINDOWS_TEST_SOURCES EXCLUDE REGEX "/tests/speech/(failure_report|number_words|speech_route|speech_settings)_test\\.cpp$")
  add_executable(oralix_windows_tests ${ORALIX_WINDOWS_TEST_SOURCES})
  target_include_directories(oralix_windows_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(oralix_windows_tests PRIVATE oralix_app gtest gtest_main)
  # A few large units, as in the Linux suite: most of a test build goes to parsing the same headers.
  set_target_properties(oralix_windows_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  target_compile_definitions(oralix_windows_tests PRIVATE ORALIX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                             ORALIX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests")
endif()
