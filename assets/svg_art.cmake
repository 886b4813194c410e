# The drawn art: every manifest image that has a source assets/art/<name>.svg is rendered
# by rsvg-convert at exactly its manifest size, one build rule per image, so a changed SVG
# re-renders only its own picture. The images without an SVG yet are written to a smaller
# manifest for the placeholder generator, so the asset folder is never missing a file.
#
# Included by assets/CMakeLists.txt. Sets:
#   SURGERY_ART_OUTPUTS               the PNGs rendered from SVG
#   SURGERY_PLACEHOLDER_MANIFEST      the manifest of the images still drawn as placeholders
#   SURGERY_PLACEHOLDER_COUNT         how many lines that manifest holds

find_program(SURGERY_RSVG_CONVERT rsvg-convert REQUIRED)

set(_art_dir ${CMAKE_CURRENT_SOURCE_DIR}/art)
set(_art_manifest ${CMAKE_CURRENT_SOURCE_DIR}/manifest.tsv)
# Adding or removing an SVG, or editing the manifest, decides anew which images are drawn.
file(GLOB _art_svgs CONFIGURE_DEPENDS ${_art_dir}/*.svg)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_art_manifest})

file(STRINGS ${_art_manifest} _art_lines ENCODING UTF-8)
set(SURGERY_ART_OUTPUTS "")
set(_placeholder_text "file\twidth\theight\tcolour\tshape\tarea\n")
set(SURGERY_PLACEHOLDER_COUNT 0)
set(_art_count 0)
foreach(_line IN LISTS _art_lines)
  if(_line STREQUAL "" OR _line MATCHES "^#" OR _line MATCHES "^file\t")
    continue()
  endif()
  # Columns: file, width, height, colour, shape, optional area (TAB separated).
  if(NOT _line MATCHES "^([^\t]+)\t([0-9]+)\t([0-9]+)\t")
    # A malformed line is the generator's to report, with its location.
    string(APPEND _placeholder_text "${_line}\n")
    math(EXPR SURGERY_PLACEHOLDER_COUNT "${SURGERY_PLACEHOLDER_COUNT} + 1")
    continue()
  endif()
  set(_name ${CMAKE_MATCH_1})
  set(_width ${CMAKE_MATCH_2})
  set(_height ${CMAKE_MATCH_3})
  string(REGEX REPLACE "\\.png$" "" _stem "${_name}")
  set(_svg ${_art_dir}/${_stem}.svg)
  if(EXISTS ${_svg})
    set(_png ${SURGERY_ASSET_DIR}/${_name})
    add_custom_command(
      OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${SURGERY_ASSET_DIR}
      COMMAND ${SURGERY_RSVG_CONVERT} -w ${_width} -h ${_height} -f png -o ${_png} ${_svg}
      DEPENDS ${_svg}
      COMMENT "Rendering ${_name} (${_width} x ${_height})"
      VERBATIM)
    list(APPEND SURGERY_ART_OUTPUTS ${_png})
    math(EXPR _art_count "${_art_count} + 1")
  else()
    string(APPEND _placeholder_text "${_line}\n")
    math(EXPR SURGERY_PLACEHOLDER_COUNT "${SURGERY_PLACEHOLDER_COUNT} + 1")
  endif()
endforeach()

# Rewritten only when its content changes, so the placeholders are redrawn only then.
set(SURGERY_PLACEHOLDER_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/placeholder_manifest.tsv)
file(WRITE ${SURGERY_PLACEHOLDER_MANIFEST}.new "${_placeholder_text}")
configure_file(${SURGERY_PLACEHOLDER_MANIFEST}.new ${SURGERY_PLACEHOLDER_MANIFEST} COPYONLY)

message(STATUS "assets: ${_art_count} images drawn from SVG, "
               "${SURGERY_PLACEHOLDER_COUNT} still placeholders")
