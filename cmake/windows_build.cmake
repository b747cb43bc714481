# The Windows build (MinGW-w64, see cmake/mingw-w64-x86_64.cmake): the layers that need no
# operating system, the beginning of the platform layer's Win32 implementation (platform/win32,
# the same headers as the Linux one), and one test executable of their tests, the same sources
# as the Linux suite's, run under Wine by scripts/test --windows.

oralix_layer(base)
oralix_layer(frontend base)
oralix_layer(psola base)
oralix_layer(platform base FROM platform/win32)
# The platform sources both systems share.
target_sources(oralix_platform PRIVATE ${CMAKE_SOURCE_DIR}/platform/environment.cpp)
target_compile_definitions(oralix_platform PRIVATE ORALIX_DATA_DIR="${CMAKE_SOURCE_DIR}/data")

# Static executables: MinGW's C++ runtime and winpthreads inside, no DLLs to carry beside them.
add_link_options(-static)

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
       ${CMAKE_SOURCE_DIR}/tests/psola/*_test.cpp)
  # The platform facilities the Win32 implementation has so far.
  file(GLOB ORALIX_WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/platform/win32/*_test.cpp)
  list(APPEND ORALIX_WINDOWS_TEST_SOURCES ${CMAKE_SOURCE_DIR}/tests/platform/program_folder_test.cpp
       ${ORALIX_WIN32_TEST_SOURCES})
  # A test of these folders that uses the speech layer's words; it joins when that layer builds
  # for Windows.
  list(FILTER ORALIX_WINDOWS_TEST_SOURCES EXCLUDE REGEX "/tests/frontend/number_reading_test\\.cpp$")
  add_executable(oralix_windows_tests ${ORALIX_WINDOWS_TEST_SOURCES})
  target_include_directories(oralix_windows_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(oralix_windows_tests PRIVATE oralix_frontend oralix_psola oralix_platform oralix_base gtest gtest_main)
  target_compile_definitions(oralix_windows_tests PRIVATE ORALIX_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                             ORALIX_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests")
endif()
