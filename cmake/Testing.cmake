# GoogleTest: Debian's prebuilt library natively; built from Debian's sources
# (package googletest) with the cross compiler for Windows.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  # GoogleTest 1.12 defines the GTest::gtest and GTest::gtest_main aliases itself.
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# tarnwick_add_test(NAME SOURCES sources... LIBS libs... [LOCK resource])
# Natively every test case is its own CTest entry. Under Wine a process start
# costs about a second, so there each test program is one CTest entry.
# LOCK keeps the tests from running at the same time as others holding the
# same resource (the stand-in game, for the tests that search for it by its
# name or start and end it).
function(tarnwick_add_test name)
  cmake_parse_arguments(ARG "" "LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set(properties TIMEOUT 600)
  if(ARG_LOCK)
    list(APPEND properties RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
endfunction()

# tarnwick_add_alone_test(NAME TARGET FILTER): runs the tests of TARGET that
# match the GoogleTest FILTER in a PID namespace of their own
# (tests/support/alone.sh), where no other San12.exe can be seen; skipped
# where the system allows no such namespace, and on Windows. The same tests
# run in TARGET's own entries too, where they skip themselves while another
# San12.exe runs.
function(tarnwick_add_alone_test name target filter)
  if(WIN32 OR CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_test(NAME ${name}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/alone.sh $<TARGET_FILE:${target}>
            --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
    RESOURCE_LOCK standin_game)
endfunction()
