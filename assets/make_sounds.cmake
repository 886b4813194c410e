# Makes every sound of sounds.tsv with sox and checks its length.
#
#   cmake -DSOUNDS=assets/sounds.tsv -DOUT=build/assets -DSOX=/usr/bin/sox -P make_sounds.cmake
#
# A bad line or a failing recipe stops the build with the file, the line and sox's message.
cmake_minimum_required(VERSION 3.25)

foreach(var SOUNDS OUT SOX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_sounds.cmake: -D${var}=... is required")
  endif()
endforeach()

# "8.045011" -> 8045: CMake's math() knows only integers.
function(seconds_to_ms text out)
  if(NOT text MATCHES "^([0-9]+)(\\.([0-9]*))?[ \t\r\n]*$")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set(whole "${CMAKE_MATCH_1}")
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 fraction)
  math(EXPR ms "${whole} * 1000 + 1${fraction} - 1000")
  set(${out} "${ms}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${OUT}")
file(READ "${SOUNDS}" text)
string(REPLACE ";" "\\;" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(tolerance_ms 100)
set(line_no 0)
set(made 0)
foreach(line IN LISTS lines)
  math(EXPR line_no "${line_no} + 1")
  string(REGEX REPLACE "\r$" "" line "${line}")
  if(line STREQUAL "" OR line MATCHES "^#" OR line MATCHES "^file\t")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 4)
    message(FATAL_ERROR "${SOUNDS}:${line_no}: expected 4 TAB-separated columns, found ${count}")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 seconds)
  list(GET fields 2 use)
  list(GET fields 3 recipe)
  seconds_to_ms("${seconds}" want_ms)
  if(want_ms STREQUAL "")
    message(FATAL_ERROR "${SOUNDS}:${line_no}: '${seconds}' is not a length in seconds")
  endif()
  if(NOT use MATCHES "^(once|loop)$")
    message(FATAL_ERROR "${SOUNDS}:${line_no}: use must be once or loop, not '${use}'")
  endif()

  separate_arguments(effects UNIX_COMMAND "${recipe}")
  set(file "${OUT}/${name}")
  execute_process(
    COMMAND "${SOX}" -V1 -n -r 44100 -c 2 "${file}" ${effects}
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${SOUNDS}:${line_no}: sox failed for '${name}': ${err}")
  endif()

  execute_process(COMMAND "${SOX}" --i -D "${file}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE got ERROR_VARIABLE err)
  seconds_to_ms("${got}" got_ms)
  if(NOT rc EQUAL 0 OR got_ms STREQUAL "")
    message(FATAL_ERROR "${SOUNDS}:${line_no}: cannot read the length of '${name}': ${err}")
  endif()
  math(EXPR off "${got_ms} - ${want_ms}")
  if(off GREATER tolerance_ms OR off LESS -${tolerance_ms})
    message(FATAL_ERROR
      "${SOUNDS}:${line_no}: '${name}' lasts ${got_ms} ms, the list says ${want_ms} ms")
  endif()
  math(EXPR made "${made} + 1")
endforeach()

message(STATUS "make_sounds: ${made} sounds in ${OUT}")
