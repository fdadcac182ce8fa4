# SPDX-License-Identifier: GPL-3.0-or-later
# The JPEG fuzz target decodes through a libjpeg-turbo that carries the
# fuzzer's coverage instrumentation (and the address sanitizer), so that the
# fuzzer is guided by the decoder's own branches, not only by our wrapper.
# It is built from Debian's source package at the installed version
# (scripts/fetch-debian-source) and offered as TofraFuzz::libjpeg.
include(ExternalProject)
set(prefix ${CMAKE_BINARY_DIR}/fuzz-libjpeg)
set(source ${prefix}/source)
set(binary ${prefix}/build)
# SIMD code is assembly the fuzzer cannot see into: the C paths instead.
ExternalProject_Add(fuzz_libjpeg_build
  PREFIX ${prefix}
  SOURCE_DIR ${source}
  BINARY_DIR ${binary}
  DOWNLOAD_COMMAND ${CMAKE_SOURCE_DIR}/scripts/fetch-debian-source libjpeg62-turbo-dev ${source}
  UPDATE_COMMAND ""
  CMAKE_ARGS
    -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER}
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
    "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${binary} --target jpeg-static
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${binary}/libjpeg.a)

add_library(TofraFuzz::libjpeg STATIC IMPORTED GLOBAL)
# Both folders exist only after the build step; the target must still name them.
file(MAKE_DIRECTORY ${source} ${binary})
set_target_properties(TofraFuzz::libjpeg PROPERTIES
  IMPORTED_LOCATION ${binary}/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES "${binary};${source}")
add_dependencies(TofraFuzz::libjpeg fuzz_libjpeg_build)
