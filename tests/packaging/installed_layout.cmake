# SPDX-License-Identifier: MIT
# Installs the build into fresh prefixes, as a package is made, and checks what a package holds: programs and
# savers that find the platform library from where they are installed (never through the build tree), the
# library under its versioned soname in the distribution's library folder (Debian's multiarch one), man pages
# compressed without a name or time inside, menu entries and the software centres' description that their
# validators accept, the translations, the MIT licence in machine-readable form, the package's dependencies, and
# each component holding its own files.
# cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -DSO_VERSION=<soname version> -DLIBDIR=<lib folder>
#       -P installed_layout.cmake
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
if(EXISTS /etc/debian_version AND NOT LIBDIR MATCHES "^lib/[a-z0-9_]+-linux-gnu[a-z0-9_]*$")
  problem("the library folder is \"${LIBDIR}\", not Debian's multiarch folder")
endif()
set(expect_bin "$ORIGIN/../${LIBDIR}")
set(expect_saver "$ORIGIN/../../../../../../${LIBDIR}")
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

set(library ${all}/${LIBDIR}/libdrowsel-platform.so)
elf_field(${library}.${SO_VERSION} SONAME soname)
elf_field(${library}.${SO_VERSION} RUNPATH runpath)
if(NOT soname STREQUAL "libdrowsel-platform.so.${SO_VERSION}" OR NOT runpath STREQUAL "")
  problem("the platform library: SONAME \"${soname}\", RUNPATH \"${runpath}\"")
endif()
file(READ_SYMLINK ${library} link)
if(NOT link STREQUAL "libdrowsel-platform.so.${SO_VERSION}")
  problem("${LIBDIR}/libdrowsel-platform.so leads to \"${link}\"")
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
# Each entry names the program in German and French too.
foreach(entry drowsel-settings drowsel-runner)
  file(READ ${all}/share/applications/${entry}.desktop text)
  foreach(key "Name\\[de\\]|GenericName\\[de\\]" "Name\\[fr\\]|GenericName\\[fr\\]" "Comment\\[de\\]" "Comment\\[fr\\]")
    if(NOT text MATCHES "\n(${key})=")
      problem("${entry}.desktop has no ${key}")
    endif()
  endforeach()
endforeach()
find_program(desktop_file_validate desktop-file-validate)
if(desktop_file_validate)
  file(GLOB autostart ${all}/etc/xdg/autostart/*.desktop)
  execute_process(COMMAND ${desktop_file_validate} ${all}/share/applications/drowsel-settings.desktop
                          ${all}/share/applications/drowsel-runner.desktop ${autostart}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(failed OR out OR err)
    problem("desktop-file-validate: ${out}${err}")
  endif()
endif()
# The software centres' description names the menu entry it stands for, and passes the strictest check.
set(metainfo ${all}/share/metainfo/org.drowsel.settings.metainfo.xml)
if(NOT EXISTS ${metainfo})
  problem("no ${metainfo}")
else()
  file(READ ${metainfo} text)
  if(NOT text MATCHES "<launchable type=\"desktop-id\">drowsel-settings.desktop</launchable>")
    problem("${metainfo} does not launch drowsel-settings.desktop")
  endif()
  find_program(appstreamcli appstreamcli)
  if(appstreamcli)
    execute_process(COMMAND ${appstreamcli} validate --pedantic --no-net --no-color ${metainfo}
                    RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(failed OR NOT out MATCHES "^[^\n]*Validation was successful.\n*$")
      problem("appstreamcli validate --pedantic: ${out}${err}")
    endif()
  endif()
endif()

# The programs' translations and the savers' own words.
foreach(file share/drowsel/translations/drowsel_de.qm share/drowsel/translations/drowsel_fr.qm
             share/drowsel/translations/drowsel_en.qm lib/drowsel/savers/Engine.saver/Contents/Resources/de.json
             lib/drowsel/savers/Patchwork.saver/Contents/Resources/fr.json)
  if(NOT EXISTS ${all}/${file})
    problem("no ${file}")
  endif()
endforeach()

# The package: current description, what it needs at run time, its licence.
file(READ ${BUILD_DIR}/CPackConfig.cmake cpack)
foreach(wanted "CPACK_DEBIAN_DROWSEL_PACKAGE_DEPENDS \"[^\"]*qt6-wayland"
               "CPACK_COMPONENT_DROWSEL_DESCRIPTION \"[^\"]*X11 and Wayland[^\"]*drowsel-settings")
  if(NOT cpack MATCHES "${wanted}")
    problem("the package's settings lack ${wanted}")
  endif()
endforeach()

foreach(doc ${all}/share/doc/drowsel/copyright ${all}/share/doc/drowsel-dev/copyright)
  file(STRINGS ${doc} first LIMIT_COUNT 1)
  if(NOT first STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
    problem("${doc} does not begin as a machine-readable copyright file: \"${first}\"")
  endif()
  file(READ ${doc} text)
  if(NOT text MATCHES "\nFiles: \\*\nCopyright: [^\n]*The Drowsel developers\nLicense: MIT\n"
     OR NOT text MATCHES "\nLicense: MIT\n Permission is hereby granted")
    problem("${doc} does not give the whole work under the MIT licence")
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
foreach(check "${runtime}/bin/drowsel;present" "${runtime}/${LIBDIR}/libdrowsel-platform.so.${SO_VERSION};present"
              "${runtime}/share/doc/drowsel/changelog.gz;present" "${runtime}/include;absent"
              "${runtime}/${LIBDIR}/libdrowsel-platform.so;absent" "${dev}/include/drowsel/screenhack.h;present"
              "${dev}/${LIBDIR}/libdrowsel-platform.so;present" "${dev}/${LIBDIR}/pkgconfig/drowsel-saver.pc;present" "${dev}/share/doc/drowsel-dev/changelog.gz;present"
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
