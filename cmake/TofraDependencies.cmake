# SPDX-License-Identifier: GPL-3.0-or-later
# Every external library, found once; only platform/ and the JPEG code link
# the media, X and JPEG libraries.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Test)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
if(TOFRA_TESTS)
  find_package(GTest REQUIRED)
  # Tests read the pointer's cursor image from the server.
  pkg_check_modules(XCB_XFIXES REQUIRED IMPORTED_TARGET xcb-xfixes)
endif()
if(TOFRA_BENCH)
  find_package(benchmark REQUIRED)
endif()
set(CMAKE_AUTOMOC ON)
if(TOFRA_TESTS AND TOFRA_FUZZ AND NOT TOFRA_TSAN)
  include(cmake/TofraFuzzJpeg.cmake)
endif()
