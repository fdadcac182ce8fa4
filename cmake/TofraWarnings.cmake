# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler flags shared by every target of the project.
add_library(tofra_warnings INTERFACE)
target_compile_options(tofra_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough)
if(TOFRA_WERROR)
  target_compile_options(tofra_warnings INTERFACE -Werror)
endif()

if(TOFRA_SANITIZE AND TOFRA_TSAN)
  message(FATAL_ERROR "TOFRA_SANITIZE and TOFRA_TSAN are separate builds")
endif()
if(TOFRA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(TOFRA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Installs an executable beside the others in the private folder
# <prefix>/libexec/tofra.
set(TOFRA_PROGRAM_DIR ${CMAKE_INSTALL_LIBEXECDIR}/tofra)
function(tofra_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${TOFRA_PROGRAM_DIR})
endfunction()
