# The layer check refuses what it must and passes what it may: the links of libraries a, b, c
# (configured as the project beside this file) and the includes of folders a, b, c.
#   cmake -DTARN_LAYERS=<cmake/TarnLayers.cmake> -DWORK=<scratch folder> -P check.cmake
set(fixture ${CMAKE_CURRENT_LIST_DIR})
cmake_minimum_required(VERSION 3.20)
set(failures "")

# case name | links | the message expected (empty: configures)
set(link_cases
  "downhill|b>a,c>b,c>a|"
  "through another library|c>other,other>a|"
  "uphill|a>b|a links b"
  "uphill through another library|b>other,other>c|b links c (through other)"
  "cycle|a>other,other>a|a links itself")
foreach(case IN LISTS link_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 links)
  list(LENGTH parts n)
  set(expected "")
  if(n GREATER 2)
    list(GET parts 2 expected)
  endif()
  string(MAKE_C_IDENTIFIER "${name}" dir)
  file(REMOVE_RECURSE ${WORK}/${dir})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${WORK}/${dir} "-DLINKS=${links}"
                          -DTARN_LAYERS=${TARN_LAYERS}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "" AND NOT result EQUAL 0)
    list(APPEND failures "links, ${name}: refused\n${err}")
  elseif(NOT expected STREQUAL "" AND result EQUAL 0)
    list(APPEND failures "links, ${name}: configured")
  elseif(NOT expected STREQUAL "")
    string(REGEX REPLACE "[ \t\r\n]+" " " flat "${err}")
    string(FIND "${flat}" "${expected}" at)
    if(at LESS 0)
      list(APPEND failures "links, ${name}: not \"${expected}\" in\n${err}")
    endif()
  endif()
endforeach()

# case name | file | its include | refused
include(${TARN_LAYERS})
set(include_cases
  "downhill|c/x.cpp|#include \"a/y.h\"|NO"
  "same folder|b/x.cpp|#include \"b/y.h\"|NO"
  "uphill|a/sub/x.h|  #  include <c/y.h>|YES")
foreach(case IN LISTS include_cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 line)
  list(GET parts 3 refused)
  file(REMOVE_RECURSE ${WORK}/src)
  file(WRITE ${WORK}/src/${file} "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DTARN_LAYER_DIRS=${WORK}/src/a\\;${WORK}/src/b\\;${WORK}/src/c"
                          -P ${TARN_LAYERS}
                  RESULT_VARIABLE result ERROR_VARIABLE err)
  if(refused AND result EQUAL 0)
    list(APPEND failures "includes, ${name}: passed")
  elseif(NOT refused AND NOT result EQUAL 0)
    list(APPEND failures "includes, ${name}: refused\n${err}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
