# The Windows build (MinGW-w64, see cmake/mingw-w64-x86_64.cmake): the layers that need no
# operating system, the beginning of the platform layer's Win32 implementation (platform/win32,
# the same headers as the Linux one), and one test executable of their tests, the same sources
# as the Linux suite's, run under Wine by scripts/test --windows.

# Static executables: MinGW's C++ runtime and winpthreads inside, no DLLs to carry beside them.
add_link_options(-static)

set(ORALIX_PLATFORM_FROM FROM platform/win32)
set(ORALIX_NET_FROM FROM net/win32)
oralix_layers()
# ShellExecuteExW (documents and links).
target_link_libraries(oralix_platform PRIVATE shell32)
# The platform sources both systems share: they call no operating system (drive_map only the
# C runtime's getcwd, program_output its read).
set(ORALIX_PORTABLE_PLATFORM_SOURCES accessibility_monitor accessible_roles audio_output command_line drive_map environment
    key_script midi_output paced_output path_case power_status recorded_input recorder_feed
    manual_clock process_launcher program_output shell_process_common shell_open stdout_output system_error_text terminal_keys tool_folder wave_decoding)
list(TRANSFORM ORALIX_PORTABLE_PLATFORM_SOURCES REPLACE "(.+)" "${CMAKE_SOURCE_DIR}/platform/\\1.cpp")
target_sources(oralix_platform PRIVATE ${ORALIX_PORTABLE_PLATFORM_SOURCES})
target_compile_definitions(oralix_platform PRIVATE ORALIX_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
# Sound: waveOut (winmm), Media Foundation's decoders. JPEG pictures: the Imaging Component.
target_link_libraries(oralix_platform PRIVATE winmm mfplat mfreadwrite mfuuid ole32 windowscodecs)
# MSAA: VARIANT and BSTR (oleacc.dll itself is loaded at run time).
target_link_libraries(oralix_platform PRIVATE oleaut32)
# The network's portable sources beside the Windows ones.
target_sources(oralix_net PRIVATE ${CMAKE_SOURCE_DIR}/net/progress_report.cpp ${CMAKE_SOURCE_DIR}/net/readiness_wait.cpp
               ${CMAKE_SOURCE_DIR}/net/tcp_lines.cpp ${CMAKE_SOURCE_DIR}/net/socket_addresses.cpp
               ${CMAKE_SOURCE_DIR}/net/download_receiver.cpp)
# Winsock, Schannel (secur32) and the certificate checks (crypt32), and WinHTTP for downloads.
target_link_libraries(oralix_net PRIVATE ws2_32 winhttp secur32 crypt32)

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
  # The network's portable tests (tcp_net over Winsock). Left out: tcp_net_tls and http_download,
  # whose servers are OpenSSL's and POSIX sockets (tests/platform/win32/winsock_net_test.cpp
  # has a download test of its own).
  list(APPEND ORALIX_WINDOWS_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/net/tcp_net_test.cpp
       ${CMAKE_SOURCE_DIR}/tests/net/progress_report_test.cpp)
  foreach(test program_folder manual_clock terminal_keys paced_output accessibility_monitor accessible_roles wave_decoding)
    list(APPEND ORALIX_WINDOWS_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/platform/${test}_test.cpp)
  endforeach()
  # Left out while they use what the Windows build lacks: brltty's daemon (braille_brltty), and
  # POSIX's mkdtemp for their folders (wave_queue, diphone_synth; temp_home.h has makeTempFolder
  # for every system). The test pictures' JPEG files come from WIC's encoder there.
  list(FILTER ORALIX_WINDOWS_TEST_SOURCES EXCLUDE REGEX "/tests/(console/braille_brltty|speech/wave_queue|synth/diphone_synth)_test\\.cpp$")
  add_executable(oralix_windows_tests ${ORALIX_WINDOWS_TEST_SOURCES})
  target_include_directories(oralix_windows_tests PRIVATE ${CMAKE_SOURCE_DIR})
  # (The JPEG tests make their pictures with WIC's encoder, whose options are OLE variants.)
  target_link_libraries(oralix_windows_tests PRIVATE oralix_app gtest gtest_main ole32 oleaut32 windowscodecs)
  # A few large units, as in the Linux suite: most of a test build goes to parsing the same headers.
  set_target_properties(oralix_windows_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
  target_compile_definitions(oralix_windows_tests PRIVATE ORALIX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                             ORALIX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests")
  # The child the process tests start (beside the test executable, found through its folder).
  add_executable(oralix_test_child ${CMAKE_SOURCE_DIR}/tests/platform/win32/process_test_child.cpp)
  target_link_options(oralix_test_child PRIVATE -municode)
  add_dependencies(oralix_windows_tests oralix_test_child)
endif()

# The Windows zip (cpack -G ZIP, see scripts/build --windows --package): one folder holding the
# programs, the data's oxhome folder beside them (where the programs look first, see
# platform/environment.cpp) and the LEIA-ME. Windows keeps no symbolic links in a zip, so the
# data's links (the lower-case letters' sounds are the capitals') go in as copies of what they
# name. The system's own reg.exe and cmd.exe serve the scripts there: the stand-ins are not built.
install(TARGETS roteirix timbrix RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/windows/LEIA-ME.txt DESTINATION .)
file(GLOB_RECURSE ORALIX_DATA_FILES LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR}/data
     CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/oxhome/*)
foreach(file ${ORALIX_DATA_FILES})
  if(file MATCHES "\\.md$")
    continue()
  endif()
  get_filename_component(folder ${file} DIRECTORY)
  get_filename_component(name ${file} NAME)
  get_filename_component(real ${CMAKE_SOURCE_DIR}/data/${file} REALPATH)
  install(FILES ${real} DESTINATION ${folder} RENAME ${name})
endforeach()

set(CPACK_PACKAGE_NAME oralix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME oralix-${PROJECT_VERSION}-windows)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
