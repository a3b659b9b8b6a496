# SPDX-License-Identifier: MIT
# drowsel_add_saver(NAME <Name> SOURCES ... [DESCRIPTION file.xml] [GL] [RESOURCES ...] [TRANSLATIONS ...]
#                   [LIBS ...] [OUTPUT_DIR dir] [VERSION v] [COPYRIGHT text] [INFO text])
# Builds <OUTPUT_DIR>/<Name>.saver/Contents/{Info.json, Linux/<name>.so, Resources/...} from the saver's sources
# and Drowsel::saver, the framework a saver links (inside Drowsel's own tree and from an installed Drowsel alike).
# TRANSLATIONS are the catalogues of the description's texts, one per language, each named <language>.json
# ("de.json", "fr_CA.json"); they go into Resources/ beside the description.
# The principal class is Drowsel<Name>View. Sources that define none (with DROWSEL_PRINCIPAL_CLASS) get the host's
# view, or its OpenGL view with GL, through a generated factory. The module exports the factory, the table
# "<name>_drowsel_function_table" and whatever else its sources mark DROWSEL_EXPORT.
# Without OUTPUT_DIR the bundle is built in the build folder's top (in Drowsel's tree, its savers/) and installed
# to DROWSEL_SAVER_INSTALL_DIR: lib/drowsel/savers under the install prefix, or any folder, such as the user's
# $XDG_DATA_HOME/drowsel/savers.
set(DROWSEL_SAVER_INSTALL_DIR lib/drowsel/savers CACHE STRING "Where drowsel_add_saver installs saver bundles")

function(drowsel_add_saver)
  cmake_parse_arguments(S "GL" "NAME;DESCRIPTION;OUTPUT_DIR;VERSION;COPYRIGHT;INFO" "SOURCES;LIBS;RESOURCES;TRANSLATIONS" ${ARGN})
  if(NOT S_NAME OR NOT S_SOURCES)
    message(FATAL_ERROR "drowsel_add_saver: NAME and SOURCES are required")
  endif()
  if(S_OUTPUT_DIR)
    set(install_bundle OFF)
  else()
    set(install_bundle ON)
    set(S_OUTPUT_DIR ${CMAKE_BINARY_DIR})
    if(DROWSEL_SAVER_DIR)
      set(S_OUTPUT_DIR ${DROWSEL_SAVER_DIR})
    endif()
  endif()
  if(NOT S_VERSION)
    set(S_VERSION ${PROJECT_VERSION})
  endif()
  if(NOT S_VERSION)
    set(S_VERSION 1.0)
  endif()
  string(TOLOWER ${S_NAME} lower)
  set(contents ${S_OUTPUT_DIR}/${S_NAME}.saver/Contents)
  set(target saver_${lower})
  set(principal Drowsel${S_NAME}View)
  set(table ${lower}_drowsel_function_table)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target})

  # Weak, so that sources defining their own principal class keep theirs. Written so that it compiles as C and
  # as C++: a project may enable either.
  set(base DrowselView)
  if(S_GL)
    set(base DrowselGLView)
  endif()
  get_property(languages GLOBAL PROPERTY ENABLED_LANGUAGES)
  set(extension c)
  if(NOT "C" IN_LIST languages)
    set(extension cpp)
  endif()
  file(CONFIGURE OUTPUT ${generated}/${lower}_principal_class.${extension} CONTENT [[
/* The principal class of @S_NAME@.saver: the host's @base@ (made by drowsel_add_saver). */
#ifdef __cplusplus
extern "C" {
#define DROWSEL_PRINCIPAL_BOOL bool
#else
#define DROWSEL_PRINCIPAL_BOOL _Bool
#endif
void *@base@_create(const void *frame, DROWSEL_PRINCIPAL_BOOL isPreview);
__attribute__((weak, visibility("default"))) void *@principal@_create(const void *frame,
                                                                       DROWSEL_PRINCIPAL_BOOL isPreview)
{
    return @base@_create(frame, isPreview);
}
#ifdef __cplusplus
}
#endif
]] @ONLY)

  add_library(${target} MODULE ${S_SOURCES} ${generated}/${lower}_principal_class.${extension})
  target_link_libraries(${target} PRIVATE ${S_LIBS} Drowsel::saver)
  # What the saver marks DROWSEL_EXPORT is exported, and nothing of the framework it links.
  target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  # Nor what the C++ library's headers instantiate with default visibility (a saver using std::vector would
  # otherwise export its members).
  set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${lower}_exports.map)
  file(WRITE ${version_script} "{\n  local: extern \"C++\" { *std::*; *__gnu_cxx::*; };\n};\n")
  target_link_options(${target} PRIVATE -Wl,--version-script=${version_script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${version_script})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME ${lower} SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${contents}/Linux
    C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  file(MAKE_DIRECTORY ${contents}/Resources)
  string(JSON info SET "{}" name "\"${S_NAME}\"")
  string(JSON info SET "${info}" version "\"${S_VERSION}\"")
  string(JSON info SET "${info}" shortVersion "\"${S_VERSION}\"")
  string(JSON info SET "${info}" copyright "\"${S_COPYRIGHT}\"")
  string(JSON info SET "${info}" getInfoString "\"${S_INFO}\"")
  string(JSON info SET "${info}" principalClass "\"${principal}\"")
  string(JSON info SET "${info}" module "\"${lower}.so\"")
  file(GENERATE OUTPUT ${contents}/Info.json CONTENT "${info}\n")
  foreach(catalogue ${S_TRANSLATIONS})
    get_filename_component(catalogue_name ${catalogue} NAME)
    if(NOT catalogue_name MATCHES "^[a-z][a-z][a-z]?(_[A-Z][A-Z])?\\.json$")
      message(FATAL_ERROR
              "drowsel_add_saver: ${catalogue} is not named <language>.json, such as de.json or fr_CA.json")
    endif()
  endforeach()
  foreach(res ${S_DESCRIPTION} ${S_RESOURCES} ${S_TRANSLATIONS})
    get_filename_component(res ${res} ABSOLUTE)
    get_filename_component(base ${res} NAME)
    configure_file(${res} ${contents}/Resources/${base} COPYONLY)
  endforeach()
  if(install_bundle)
    set(bundle ${DROWSEL_SAVER_INSTALL_DIR}/${S_NAME}.saver)
    # The module as a target, so that installing drops its build-tree RUNPATH. Drowsel's own savers, in
    # lib/drowsel/savers/<Name>.saver/Contents/Linux, find the platform library in its folder from there.
    if(DROWSEL_SAVER_DIR AND DROWSEL_SAVER_INSTALL_DIR STREQUAL "lib/drowsel/savers")
      set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../../../../../../${CMAKE_INSTALL_LIBDIR}")
    endif()
    install(TARGETS ${target} LIBRARY DESTINATION ${bundle}/Contents/Linux)
    install(DIRECTORY ${S_OUTPUT_DIR}/${S_NAME}.saver/ DESTINATION ${bundle} USE_SOURCE_PERMISSIONS
            PATTERN Linux EXCLUDE)
  endif()
endfunction()
