# SPDX-License-Identifier: MIT
# Run with cmake -DNM=<nm> -DBUILD_DIR=<build> -P x_symbols_check.cmake, after the build.
# No library, program or module of the build defines or references a plain X or GLX name (XDrawLine,
# glXSwapBuffers): the emulation's symbols all carry the "ombrel_" prefix, so they can never bind to (or
# interpose) the real libX11's and libGL's that a toolkit loads into the same process. And a saver module
# exports only its function table and its principal class factory.

file(GLOB_RECURSE modules ${BUILD_DIR}/savers/*.so ${BUILD_DIR}/tests/savers/*.so)
file(GLOB archives ${BUILD_DIR}/lib/*.a ${BUILD_DIR}/lib/*.so)
file(GLOB programs LIST_DIRECTORIES false ${BUILD_DIR}/bin/* ${BUILD_DIR}/tests/test_*)
# The oracle draws each case with the real libX11 as well, on purpose: it is the one program that links both.
list(REMOVE_ITEM programs ${BUILD_DIR}/tests/test_oracle)
set(failures "")

# The check means nothing unless the emulation and a module written in C are among what it reads.
foreach(needed ${BUILD_DIR}/lib/libdrowsel_ombrel.a ${BUILD_DIR}/tests/savers/Cdraw.saver/Contents/Linux/cdraw.so)
  if(NOT EXISTS ${needed})
    string(APPEND failures "missing ${needed}\n")
  endif()
endforeach()

foreach(file ${modules} ${archives} ${programs})
  execute_process(COMMAND ${NM} ${file} OUTPUT_VARIABLE symbols ERROR_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    continue() # not an object file (a script beside the programs)
  endif()
  string(REGEX MATCHALL "[ \n][A-Za-z] (X|glX)[A-Za-z0-9_]+(@[^\n]*)?\n" plain "${symbols}")
  if(plain)
    string(REPLACE "\n" "" plain "${plain}")
    string(APPEND failures "${file}:${plain}\n")
  endif()
endforeach()

execute_process(COMMAND ${NM} ${BUILD_DIR}/lib/libdrowsel_ombrel.a OUTPUT_VARIABLE symbols ERROR_QUIET)
if(NOT symbols MATCHES " T ombrel_XDrawLine\n")
  string(APPEND failures "libdrowsel_ombrel.a does not define ombrel_XDrawLine\n")
endif()

foreach(module ${modules})
  execute_process(COMMAND ${NM} -D --defined-only ${module} OUTPUT_VARIABLE symbols ERROR_QUIET)
  string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
  foreach(line ${lines})
    # Besides the table and the factory: the linker's own markers, and the trace a test hack shares.
    set(allowed "[a-z0-9_.]+_drowsel_function_table|Drowsel[A-Za-z0-9]*View_create|_edata|_end|__bss_start|testhack_trace")
    if(NOT line MATCHES " (${allowed})$")
      string(APPEND failures "${module} exports: ${line}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
