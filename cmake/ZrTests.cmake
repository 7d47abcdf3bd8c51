# Test sources build unoptimised under the sanitizers: the code they test keeps
# its -O1 and both sanitizers, and optimising the large generated test bodies
# cost more than half of a cold build. Their own undefined-behaviour checks
# and full debug information cost another third; line tables keep the stack
# traces readable.
function(zr_unoptimised_tests name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:Asan>:-O0 -g1 -fno-sanitize=undefined>)
endfunction()

# A test folder compiles in batches of its files: the templates GoogleTest and
# the standard library instantiate in every file were most of a file's time.
# So the helpers in a test file's anonymous namespace need names of their own
# within the folder; a fixture of that namespace is then a base of tests in an
# included file, which GCC warns of for nothing.
function(zr_unity_tests name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
endfunction()

# GoogleTest's headers were about 40% of a test file's compile time. The core
# test binaries share one precompiled copy, built once by an object library of
# an empty source with the same flags; the widget test binaries precompile it
# with their Qt headers.
function(zr_gtest_precompiled name)
  if(NOT TARGET zr_gtest_pch)
    set(source ${CMAKE_BINARY_DIR}/zr_gtest_pch.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "")
    endif()
    add_library(zr_gtest_pch OBJECT ${source})
    target_link_libraries(zr_gtest_pch PRIVATE GTest::gtest)
    zr_unoptimised_tests(zr_gtest_pch)
    target_compile_definitions(zr_gtest_pch PRIVATE
      ZR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
      ZR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_precompile_headers(zr_gtest_pch PRIVATE
      <gtest/gtest.h> <functional> <memory> <string> <vector>)
  endif()
  target_precompile_headers(${name} REUSE_FROM zr_gtest_pch)
endfunction()

# zr_add_test_folder(<name> <libraries...>): one GoogleTest binary from every
# *_test.cpp of the current folder, its cases registered with ctest.
function(zr_add_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()  # a folder whose tests are still to be written
  endif()
  add_executable(${name} ${sources})
  zr_unity_tests(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  zr_unoptimised_tests(${name})
  target_compile_definitions(${name} PRIVATE
    ZR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    ZR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  zr_gtest_precompiled(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  set_property(GLOBAL APPEND PROPERTY ZR_CORE_TEST_BINARIES $<TARGET_FILE:${name}>)
endfunction()

# zr_add_gui_test_folder(<name> <libraries...>): the same for widget tests,
# which run headless on Qt's offscreen platform with a fixed style. They are
# not among the core binaries that must link no GUI library.
function(zr_add_gui_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
  # The folder's test_main.cpp makes the QApplication the widgets need.
  add_executable(${name} ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/test_main.cpp)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  zr_unity_tests(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} Qt6::Widgets Qt6::Test GTest::gtest)
  zr_unoptimised_tests(${name})
  target_compile_definitions(${name} PRIVATE
    ZR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    ZR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # A test named *AsSecondProgram runs only when another test of the binary
  # starts it as its second program; a fixture named *OnDisplay runs only in
  # the folder's own entry under a display server.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_FILTER "-*.*AsSecondProgram:*OnDisplay.*"
    PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QT_STYLE_OVERRIDE=Fusion;QT_FONT_DPI=96;ASAN_OPTIONS=detect_leaks=1")
endfunction()
