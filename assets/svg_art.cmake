# The art: every image of manifest.tsv is rendered from assets/art/<name>.svg by
# rsvg-convert at exactly its manifest size, one build rule per image, so a changed SVG
# re-renders only its own picture. The manifest is checked when CMake runs: a malformed
# line, a name listed twice, a size out of range or a missing SVG stops the configure step
# with the manifest's file and line.
#
# Included by assets/CMakeLists.txt. Sets SURGERY_ART_OUTPUTS, the PNGs it renders.

find_program(SURGERY_RSVG_CONVERT rsvg-convert)
if(NOT SURGERY_RSVG_CONVERT)
  message(FATAL_ERROR "assets: rsvg-convert is missing; run tools/setup (librsvg2-bin)")
endif()

set(_art_dir ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(_art_manifest ${CMAKE_CURRENT_SOURCE_DIR}/manifest.tsv)
# Adding or removing an SVG, or editing the manifest, checks the list anew.
file(GLOB _art_svgs CONFIGURE_DEPENDS ${_art_dir}/*.svg)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_art_manifest})

file(READ ${_art_manifest} _art_text)
string(REPLACE ";" "\\;" _art_text "${_art_text}")
string(REPLACE "\n" ";" _art_lines "${_art_text}")

set(SURGERY_ART_OUTPUTS "")
set(_art_seen "")
set(_art_errors "")
set(_art_line_no 0)
foreach(_line IN LISTS _art_lines)
  math(EXPR _art_line_no "${_art_line_no} + 1")
  string(REGEX REPLACE "\r$" "" _line "${_line}")
  if(_line STREQUAL "" OR _line MATCHES "^#" OR _line STREQUAL "file\twidth\theight")
    continue()
  endif()
  set(_where "${_art_manifest}:${_art_line_no}")
  if(NOT _line MATCHES "^([^\t/]+\\.png)\t([0-9]+)\t([0-9]+)$")
    string(APPEND _art_errors "${_where}: expected 'NAME.png<TAB>WIDTH<TAB>HEIGHT', found '${_line}'\n")
    continue()
  endif()
  set(_name ${CMAKE_MATCH_1})
  set(_width ${CMAKE_MATCH_2})
  set(_height ${CMAKE_MATCH_3})
  if(_width LESS 1 OR _height LESS 1 OR _width GREATER 4096 OR _height GREATER 4096)
    string(APPEND _art_errors "${_where}: ${_name}: ${_width} x ${_height} is not 1 to 4096 pixels each way\n")
    continue()
  endif()
  if("${_name}" IN_LIST _art_seen)
    string(APPEND _art_errors "${_where}: ${_name} is listed twice\n")
    continue()
  endif()
  list(APPEND _art_seen "${_name}")
  string(REGEX REPLACE "\\.png$" "" _stem "${_name}")
  set(_svg ${_art_dir}/${_stem}.svg)
  if(NOT EXISTS ${_svg})
    string(APPEND _art_errors "${_where}: ${_name} has no art/${_stem}.svg\n")
    continue()
  endif()
  set(_png ${SURGERY_ASSET_DIR}/${_name})
  add_custom_command(
    OUTPUT ${_png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SURGERY_ASSET_DIR}
    COMMAND ${SURGERY_RSVG_CONVERT} -w ${_width} -h ${_height} -f png -o ${_png} ${_svg}
    DEPENDS ${_svg}
    COMMENT "Rendering ${_name} (${_width} x ${_height})"
    VERBATIM)
  list(APPEND SURGERY_ART_OUTPUTS ${_png})
endforeach()

if(NOT _art_errors STREQUAL "")
  message(FATAL_ERROR "assets: the image manifest is wrong:\n${_art_errors}")
endif()
list(LENGTH SURGERY_ART_OUTPUTS _art_count)
message(STATUS "assets: ${_art_count} images drawn from SVG")
