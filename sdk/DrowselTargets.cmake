# SPDX-License-Identifier: MIT
# The installed Drowsel a saver links: the platform library and the framework's archive.
include(${CMAKE_CURRENT_LIST_DIR}/DrowselFiles.cmake)
get_filename_component(_drowsel_prefix "${CMAKE_CURRENT_LIST_DIR}/${_drowsel_prefix_up}" ABSOLUTE)
if(NOT TARGET Drowsel::platform)
  add_library(Drowsel::platform SHARED IMPORTED)
  set_target_properties(Drowsel::platform PROPERTIES
    IMPORTED_LOCATION "${_drowsel_prefix}/${_drowsel_libdir}/${_drowsel_platform_file}"
    IMPORTED_SONAME "${_drowsel_platform_soname}")
endif()
if(NOT TARGET Drowsel::saver)
  add_library(Drowsel::saver STATIC IMPORTED)
  # Qt, pugixml and zlib are linked only: a saver's sources see the hack interface and nothing else.
  set_target_properties(Drowsel::saver PROPERTIES
    IMPORTED_LOCATION "${_drowsel_prefix}/${_drowsel_libdir}/${_drowsel_saver_file}"
    IMPORTED_LINK_INTERFACE_LANGUAGES CXX
    INTERFACE_INCLUDE_DIRECTORIES "${_drowsel_prefix}/include"
    INTERFACE_LINK_LIBRARIES "Drowsel::platform;$<LINK_ONLY:Qt6::Widgets>;$<LINK_ONLY:Qt6::Gui>;$<LINK_ONLY:Qt6::Core>;$<LINK_ONLY:pugixml::pugixml>;$<LINK_ONLY:ZLIB::ZLIB>;OpenGL::GLU;OpenGL::GL")
endif()
unset(_drowsel_prefix)
unset(_drowsel_prefix_up)
unset(_drowsel_libdir)
unset(_drowsel_platform_file)
unset(_drowsel_platform_soname)
unset(_drowsel_saver_file)
