# zr_add_test_folder(<name> <libraries...>): one GoogleTest binary from every
# *_test.cpp of the current folder, its cases registered with ctest.
function(zr_add_test_folder name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()  # a folder whose tests are still to be written
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZR_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    ZR_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  set_property(GLOBAL APPEND PROPERTY ZR_CORE_TEST_BINARIES $<TARGET_FILE:${name}>)
endfunction()
