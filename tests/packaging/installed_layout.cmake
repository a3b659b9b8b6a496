# Installs the build into fresh prefixes, as a package is made, and checks what a package holds: programs and
# savers that find the platform library from where they are installed (never through the build tree), the
# library under its versioned soname, man pages compressed without a name or time inside, the copyright in
# machine-readable form, and each component holding its own files.
# cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -DSO_VERSION=<soname version> -P installed_layout.cmake
set(problems "")
macro(problem text)
  string(APPEND problems "\n  ${text}")
endmacro()

function(install_into prefix)
  file(REMOVE_RECURSE ${prefix})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${ARGN}
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE err)
  if(failed)
    message(FATAL_ERROR "cmake --install ${ARGN} failed: ${err}")
  endif()
endfunction()

# The dynamic section's RUNPATH (empty when there is none) and SONAME.
function(elf_field file field out)
  execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  set(value "")
  if(failed)
    set(value "<not ELF>")
  elseif(dynamic MATCHES "\\(${field}\\)[^[]*\\[([^]\n]*)\\]")
    set(value "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

set(all ${WORK_DIR}/all)
install_into(${all})

file(GLOB savers ${all}/lib/drowsel/savers/*.saver/Contents/Linux/*.so)
list(LENGTH savers n)
if(n LESS 2)
  problem("expected the project's savers in lib/drowsel/savers, found: ${savers}")
endif()
set(expect_bin "$ORIGIN/../lib")
set(expect_saver "$ORIGIN/../../../../..")
foreach(file ${all}/bin/drowsel ${all}/bin/drowsel-runner ${all}/bin/drowsel-daemon ${all}/bin/drowsel-settings
             ${savers})
  elf_field(${file} RUNPATH runpath)
  if(file MATCHES "/bin/")
    set(expected "${expect_bin}")
  else()
    set(expected "${expect_saver}")
  endif()
  if(NOT runpath STREQUAL expected)
    problem("${file}: RUNPATH \"${runpath}\", expected \"${expected}\"")
  endif()
endforeach()

set(library ${all}/lib/libdrowsel-platform.so)
elf_field(${library}.${SO_VERSION} SONAME soname)
elf_field(${library}.${SO_VERSION} RUNPATH runpath)
if(NOT soname STREQUAL "libdrowsel-platform.so.${SO_VERSION}" OR NOT runpath STREQUAL "")
  problem("the platform library: SONAME \"${soname}\", RUNPATH \"${runpath}\"")
endif()
file(READ_SYMLINK ${library} link)
if(NOT link STREQUAL "libdrowsel-platform.so.${SO_VERSION}")
  problem("lib/libdrowsel-platform.so leads to \"${link}\"")
endif()

foreach(page drowsel drowsel-runner drowsel-daemon drowsel-settings)
  set(gz ${all}/share/man/man1/${page}.1.gz)
  if(NOT EXISTS ${gz})
    problem("no ${gz}")
    continue()
  endif()
  # gzip's header: magic 1f8b, method 08, flags (08 when a name follows), four bytes of time, extra flags
  # (02 at the best compression).
  file(READ ${gz} head HEX LIMIT 10)
  if(NOT head MATCHES "^1f8b0800000000000203$")
    problem("${gz} is not gzip -9n (header ${head})")
  endif()
endforeach()

# The menu shows the settings window in the desktop's Settings; the runner stays installed, off the menu.
foreach(check "drowsel-settings;Exec=drowsel-settings" "drowsel-settings;Name=Screen Saver"
              "drowsel-settings;Categories=Settings\\;DesktopSettings\\;" "drowsel-runner;NoDisplay=true")
  list(GET check 0 name)
  list(GET check 1 line)
  set(entry ${all}/share/applications/${name}.desktop)
  if(NOT EXISTS ${entry})
    list(APPEND missing_entries ${entry})
    continue()
  endif()
  file(READ ${entry} text)
  if(NOT text MATCHES "\n${line}")
    problem("${entry} has no line \"${line}\"")
  endif()
endforeach()
list(REMOVE_DUPLICATES missing_entries)
foreach(entry ${missing_entries})
  problem("no ${entry}")
endforeach()
find_program(desktop_file_validate desktop-file-validate)
if(desktop_file_validate)
  execute_process(COMMAND ${desktop_file_validate} ${all}/share/applications/drowsel-settings.desktop
                          ${all}/share/applications/drowsel-runner.desktop
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed OR out OR err)
    problem("desktop-file-validate: ${out}${err}")
  endif()
endif()

foreach(doc ${all}/share/doc/drowsel/copyright ${all}/share/doc/drowsel-dev/copyright)
  file(STRINGS ${doc} first LIMIT_COUNT 1)
  if(NOT first STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    problem("${doc} does not begin as a machine-readable copyright file: \"${first}\"")
  endif()
endforeach()

# The installed program finds the library and the savers from where it is, with nothing set.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DROWSEL_SAVER_PATH --unset=LD_LIBRARY_PATH
                        XDG_DATA_HOME=${WORK_DIR}/data XDG_CONFIG_HOME=${WORK_DIR}/config
                        ${all}/bin/drowsel --check Patchwork
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(failed OR NOT out MATCHES "no problems found in ${all}/lib/drowsel/savers/Patchwork.saver")
  problem("the installed drowsel --check Patchwork: status ${failed}, said: ${out}${err}")
endif()

# Each component holds its own part: the runtime no headers and no link, the development files no programs.
set(runtime ${WORK_DIR}/runtime)
set(dev ${WORK_DIR}/dev)
install_into(${runtime} --component drowsel)
install_into(${dev} --component drowsel-dev)
foreach(check "${runtime}/bin/drowsel;present" "${runtime}/lib/libdrowsel-platform.so.${SO_VERSION};present"
              "${runtime}/share/doc/drowsel/changelog.gz;present" "${runtime}/include;absent"
              "${runtime}/lib/libdrowsel-platform.so;absent" "${dev}/include/drowsel/screenhack.h;present"
              "${dev}/lib/libdrowsel-platform.so;present" "${dev}/share/doc/drowsel-dev/changelog.gz;present"
              "${dev}/bin;absent")
  list(GET check 0 path)
  list(GET check 1 want)
  if(EXISTS ${path} OR IS_SYMLINK ${path})
    set(have present)
  else()
    set(have absent)
  endif()
  if(NOT have STREQUAL want)
    problem("${path}: ${have}, expected ${want}")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
if(problems)
  message(FATAL_ERROR "the installed layout is not what a package needs:${problems}")
endif()
