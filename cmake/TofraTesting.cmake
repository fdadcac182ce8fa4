# SPDX-License-Identifier: GPL-3.0-or-later
# tofra_add_test(<target> LABEL unit|gui|integration|fuzz [WM] [THREADS] [TIMEOUT s]
#                SOURCES ... LIBS ...)
# builds a GoogleTest executable and registers it with ctest. gui and
# integration tests run on a display of their own (scripts/with-display), and
# WM adds a window manager to it. THREADS marks a test of our own threads
# (hand-overs, pools, reapers): the ThreadSanitizer build (TOFRA_TSAN) has
# only these, and builds them through the target tofra_thread_tests. Every
# test learns where the programs are through TOFRA_BIN_DIR. Both functions do
# nothing when TOFRA_TESTS is off.
if(TOFRA_TESTS AND TOFRA_TSAN)
  add_custom_target(tofra_thread_tests)
endif()
# The tests' temporary folders go below the build folder, not into the
# system's: the viewer's tree lists every folder on the way to the one it
# shows, and other tests' folders appearing there would move its rows.
set(TOFRA_TEST_TMPDIR ${CMAKE_BINARY_DIR}/tmp)
file(MAKE_DIRECTORY ${TOFRA_TEST_TMPDIR})

function(tofra_add_test target)
  if(NOT TOFRA_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "WM;THREADS" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  # Elsewhere tests may add dependencies to it, so the target stays, unbuilt.
  if(TOFRA_TSAN AND NOT T_THREADS)
    add_executable(${target} EXCLUDE_FROM_ALL ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    return()
  endif()
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${target} ${T_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    TOFRA_TEST ON)
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main tofra_warnings)
  set(command $<TARGET_FILE:${target}>)
  if(T_LABEL STREQUAL "gui" OR T_LABEL STREQUAL "integration")
    if(T_WM)
      set(command ${CMAKE_SOURCE_DIR}/scripts/with-display --wm -- ${command})
    else()
      set(command ${CMAKE_SOURCE_DIR}/scripts/with-display -- ${command})
    endif()
  endif()
  add_test(NAME ${target} COMMAND ${command})
  set_tests_properties(${target} PROPERTIES
    LABELS ${T_LABEL}
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TMPDIR=${TOFRA_TEST_TMPDIR};TOFRA_BIN_DIR=${TOFRA_BIN_DIR};TOFRA_SOURCE_DIR=${CMAKE_SOURCE_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0:fast_unwind_on_malloc=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/scripts/tsan.supp")
  if(TOFRA_TSAN)
    add_dependencies(tofra_thread_tests ${target})
  endif()
endfunction()

# tofra_add_fuzz(<target> CORPUS <dir> [SECONDS n] [INPUT_TIMEOUT s] SOURCES ... LIBS ...)
# builds a libFuzzer target (only in a clang build with TOFRA_FUZZ) and has
# ctest run it for a bounded time over a copy of its seed corpus. An input
# that takes longer than INPUT_TIMEOUT seconds (default 10) is a finding.
function(tofra_add_fuzz target)
  cmake_parse_arguments(F "" "CORPUS;SECONDS;INPUT_TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT TOFRA_TESTS OR NOT TOFRA_FUZZ OR TOFRA_TSAN)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 60)
  endif()
  if(NOT F_INPUT_TIMEOUT)
    set(F_INPUT_TIMEOUT 10)
  endif()
  add_executable(${target} ${F_SOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    TOFRA_TEST ON)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${F_LIBS} tofra_warnings)
  set(work ${CMAKE_BINARY_DIR}/fuzz/${target})
  add_test(NAME ${target}
    COMMAND sh -c "rm -rf '${work}' && mkdir -p '${work}' && cp -r '${F_CORPUS}/.' '${work}/' && exec \"$0\" -max_total_time=${F_SECONDS} -timeout=${F_INPUT_TIMEOUT} -rss_limit_mb=2048 '${work}'"
            $<TARGET_FILE:${target}>)
  set_tests_properties(${target} PROPERTIES LABELS fuzz TIMEOUT ${F_SECONDS}0
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/scripts/lsan.supp:print_suppressions=0")
endfunction()
