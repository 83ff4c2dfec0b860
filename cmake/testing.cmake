# Test, benchmark and fuzzer helpers.
#
# One CTest entry per test executable: a Wine process start costs far more than a test
# case. The ThreadSanitizer configuration builds only tests labelled "stress"; the
# benchmark configuration builds no tests at all.
if(CMAKE_CROSSCOMPILING)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

function(_tests_wanted labels out)
  set(wanted ON)
  if(NOT WIN32 AND NOT SANITIZE)
    set(wanted OFF)
  elseif(SANITIZE STREQUAL "thread" AND NOT "stress" IN_LIST labels)
    set(wanted OFF)
  endif()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

# plugin_test(NAME SOURCES... [LIBS ...] [LABELS ...])
function(plugin_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  _tests_wanted("${T_LABELS}" wanted)
  if(NOT wanted)
    return()
  endif()
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    ENVIRONMENT "PROJECT_DIST=${PROJECT_DIST};PROJECT_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()

# gui_test(NAME SOURCES... [LIBS ...]): a Windows test that opens real windows, each on
# its own X display so GUI tests can run side by side.
function(gui_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name}
    COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${PROJECT_SOURCE_DIR}/scripts/wine-run
            $<TARGET_FILE:${name}>)
  # Wine processes of one prefix share one desktop, with its pointer, key state and X
  # display: a GUI test runs alone even when ctest runs other tests in parallel.
  set_tests_properties(${name} PROPERTIES
    LABELS "gui"
    RUN_SERIAL TRUE
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    ENVIRONMENT "PROJECT_DIST=${PROJECT_DIST};PROJECT_SOURCE=${PROJECT_SOURCE_DIR}")
endfunction()

# gui_test_at_dpi(TARGET DPI...): runs the GUI test TARGET once more for each DPI, as
# TARGET_dpiN, on a display Wine reports at N dots per inch (scripts/wine-run's WINE_DPI).
# The test reads WINE_DPI from its environment to know which it got.
function(gui_test_at_dpi target)
  if(NOT TEST ${target})
    return()
  endif()
  foreach(dpi ${ARGN})
    add_test(NAME ${target}_dpi${dpi}
      COMMAND xvfb-run -a -s "-screen 0 1280x1024x24" ${PROJECT_SOURCE_DIR}/scripts/wine-run
              $<TARGET_FILE:${target}>)
    set_tests_properties(${target}_dpi${dpi} PROPERTIES
      LABELS "gui"
      RUN_SERIAL TRUE
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      ENVIRONMENT
        "PROJECT_DIST=${PROJECT_DIST};PROJECT_SOURCE=${PROJECT_SOURCE_DIR};WINE_DPI=${dpi}")
  endforeach()
endfunction()

# plugin_benchmark(NAME SOURCES... [LIBS ...]): a Google Benchmark executable, built only
# in the optimised native configuration; never a test.
function(plugin_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${B_SOURCES} ${B_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# plugin_fuzzer(NAME SOURCES... [LIBS ...] CORPUS dir RUNS n): a libFuzzer target in the
# sanitizer build; the test runs it over its seed corpus plus n generated inputs.
function(plugin_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;RUNS" "SOURCES;LIBS" ${ARGN})
  if(NOT BUILD_FUZZERS)
    return()
  endif()
  add_executable(${name} ${F_SOURCES} ${F_UNPARSED_ARGUMENTS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(NOT F_RUNS)
    set(F_RUNS 5000)
  endif()
  # New inputs go to a scratch folder in the build tree, never into the checked-in seeds.
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${name}
    COMMAND ${name} -runs=${F_RUNS} -seed=1 -max_total_time=120 ${scratch} ${F_CORPUS})
  set_tests_properties(${name} PROPERTIES LABELS "fuzz")
endfunction()
