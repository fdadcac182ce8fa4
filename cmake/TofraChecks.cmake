# SPDX-License-Identifier: GPL-3.0-or-later
# Checks of the tree itself that ctest runs beside the tests (label unit).
#
# tofra_write_layering_manifest() runs once every target exists and writes, per
# compiled source, its target, the target's folder, which of the foreign
# libraries the target links itself, and whether it is a test (made by
# tofra_add_test/tofra_add_fuzz or defined in a tests folder);
# scripts/check-layering decides from it which file may include which
# library's headers.
function(tofra_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tofra_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tofra_write_layering_manifest file)
  tofra_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(lines "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(families "")
    foreach(family XCB MPV FFMPEG JPEG)
      if(links AND "PkgConfig::${family}" IN_LIST links)
        list(APPEND families ${family})
      endif()
    endforeach()
    # The fuzz build's instrumented libjpeg (cmake/TofraFuzzJpeg.cmake).
    if(links AND "TofraFuzz::libjpeg" IN_LIST links AND NOT "JPEG" IN_LIST families)
      list(APPEND families JPEG)
    endif()
    list(JOIN families "," families)
    file(RELATIVE_PATH dir_rel ${CMAKE_SOURCE_DIR} ${source_dir})
    get_target_property(is_test ${target} TOFRA_TEST)
    if(is_test OR "/${dir_rel}/" MATCHES "/tests/")
      set(kind test)
    else()
      set(kind program)
    endif()
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
      file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
      if(rel MATCHES "^\\.\\./")
        continue()
      endif()
      string(APPEND lines "${rel}|${target}|${dir_rel}|${families}|${kind}\n")
    endforeach()
  endforeach()
  file(WRITE ${file} "${lines}")
endfunction()

# The ThreadSanitizer build only runs the threaded tests; these checks are
# the other builds' business.
if(TOFRA_TESTS AND NOT TOFRA_TSAN)
  set(TOFRA_LAYERING_MANIFEST ${CMAKE_BINARY_DIR}/layering-manifest.txt)
  tofra_write_layering_manifest(${TOFRA_LAYERING_MANIFEST})
  add_test(NAME layering_check
    COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-layering ${CMAKE_SOURCE_DIR} ${TOFRA_LAYERING_MANIFEST})
  add_test(NAME check_layering_test COMMAND ${CMAKE_SOURCE_DIR}/scripts/tests/check_layering_test.sh)
  add_test(NAME format_check COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format ${CMAKE_SOURCE_DIR})
  set_tests_properties(layering_check check_layering_test format_check PROPERTIES
    LABELS unit TIMEOUT 120)
endif()
