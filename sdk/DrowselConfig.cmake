# SPDX-License-Identifier: MIT
# find_package(Drowsel) for saver authors: Drowsel::saver and drowsel_add_saver.
#   find_package(Drowsel REQUIRED)
#   drowsel_add_saver(NAME Sparkle SOURCES sparkle.c DESCRIPTION sparkle.xml)
# The framework a saver links is C++, whatever language the saver is written in.
get_property(_drowsel_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if(NOT "CXX" IN_LIST _drowsel_languages)
  enable_language(CXX)
endif()
unset(_drowsel_languages)
include(CMakeFindDependencyMacro)
find_dependency(Qt6 COMPONENTS Core Gui Widgets)
find_dependency(OpenGL)
find_dependency(pugixml)
# The X core fonts the emulation reads are compressed.
find_dependency(ZLIB)
include(${CMAKE_CURRENT_LIST_DIR}/DrowselTargets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DrowselSaver.cmake)
