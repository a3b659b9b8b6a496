# SPDX-License-Identifier: MIT
# Wayland protocol bindings for a target: drowsel_wayland_protocols(TARGET XML...) runs wayland-scanner on each
# protocol description and adds the generated client code to TARGET, whose sources then include
# "<protocol-file-stem>-client-protocol.h" (e.g. "ext-idle-notify-v1-client-protocol.h").
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
# Where the desktops' own protocol descriptions are installed (org_kde_kwin_idle and others).
set(PLASMA_WAYLAND_PROTOCOLS_DIR /usr/share/plasma-wayland-protocols)

function(drowsel_wayland_protocols target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  file(MAKE_DIRECTORY ${out})
  foreach(xml ${ARGN})
    get_filename_component(stem ${xml} NAME_WE)
    add_custom_command(
      OUTPUT ${out}/${stem}-client-protocol.h ${out}/${stem}-protocol.c
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${out}/${stem}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${out}/${stem}-protocol.c
      DEPENDS ${xml} VERBATIM)
    target_sources(${target} PRIVATE ${out}/${stem}-client-protocol.h ${out}/${stem}-protocol.c)
  endforeach()
  target_include_directories(${target} PRIVATE ${out})
  target_link_libraries(${target} PRIVATE PkgConfig::WAYLAND_CLIENT)
endfunction()
