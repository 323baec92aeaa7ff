# The layers of the code base, checked: the business subsystems (base data to customs) reach
# the client shell only through the interface in shared/ShellServices.h, so their libraries
# never link tarn_shell and their sources never include a header of src/shell; and they use
# each other only downhill in the order of building (base data, sales, planning, purchasing,
# production, inventory, quality, finance, customs), so their libraries form no cycle.
#
# Included by src/CMakeLists.txt, where configuration fails on a breach; run as a script
#   cmake -DTARN_SCAN_DIRS=<dir>;<dir> [-DTARN_LAYER_DIRS=<dir>;<dir>] -P cmake/TarnLayers.cmake
# it checks the includes of the folders (a test does this, so an edit is caught without a
# new configuration).

# _tarn_linked(<target> <out>): the libraries a target links, directly or through any
# library it links, each as "<library>|<the library that links it>".
function(_tarn_linked target out)
  set(found "")
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    if(current IN_LIST seen OR NOT TARGET ${current} OR current MATCHES "::")
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(usage ${current} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND libs ${usage})
    endif()
    foreach(lib IN LISTS libs)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      list(APPEND found "${lib}|${current}")
      list(APPEND todo ${lib})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# tarn_forbid_link(<forbidden library> <target>...): fails when a target links the library,
# directly or through any library it links.
function(tarn_forbid_link forbidden)
  foreach(target IN LISTS ARGN)
    _tarn_linked(${target} links)
    foreach(link IN LISTS links)
      string(REPLACE "|" ";" link "${link}")
      list(GET link 0 lib)
      list(GET link 1 via)
      if(lib STREQUAL forbidden)
        message(FATAL_ERROR "${target} links ${forbidden} (through ${via}): a business subsystem "
                            "reaches the client shell only through shared/ShellServices.h")
      endif()
    endforeach()
  endforeach()
endfunction()

# tarn_forbid_uphill_links(<library>...): the libraries in the order of building; fails when
# one links itself (a cycle) or a library later in the order, directly or through others.
function(tarn_forbid_uphill_links)
  set(order ${ARGN})
  foreach(target IN LISTS order)
    list(FIND order ${target} rank)
    _tarn_linked(${target} links)
    foreach(link IN LISTS links)
      string(REPLACE "|" ";" link "${link}")
      list(GET link 0 lib)
      list(GET link 1 via)
      list(FIND order ${lib} other)
      if(lib STREQUAL target)
        message(FATAL_ERROR "${target} links itself (through ${via}): the business subsystems' "
                            "libraries form no cycle")
      elseif(other GREATER rank)
        message(FATAL_ERROR "${target} links ${lib} (through ${via}), which comes after it in the "
                            "order of building (${order}): a subsystem uses another only downhill")
      endif()
    endforeach()
  endforeach()
endfunction()

# tarn_forbid_uphill_includes(<dir>...): the subsystems' folders in the order of building;
# fails when a source of one includes a header of a folder later in the order.
function(tarn_forbid_uphill_includes)
  set(found "")
  set(dirs ${ARGN})
  list(LENGTH dirs count)
  foreach(i RANGE ${count})
    if(i EQUAL count)
      break()
    endif()
    list(GET dirs ${i} dir)
    math(EXPR next "${i} + 1")
    set(later "")
    foreach(j RANGE ${next} ${count})
      if(j LESS count)
        list(GET dirs ${j} up)
        get_filename_component(up ${up} NAME)
        list(APPEND later ${up})
      endif()
    endforeach()
    if(NOT later)
      continue()
    endif()
    list(JOIN later "|" pattern)
    file(GLOB_RECURSE sources ${dir}/*.h ${dir}/*.cpp)
    foreach(source IN LISTS sources)
      file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${pattern})/")
      foreach(hit IN LISTS hits)
        list(APPEND found "${source}: ${hit}")
      endforeach()
    endforeach()
  endforeach()
  if(found)
    list(JOIN found "\n  " lines)
    message(FATAL_ERROR "a business subsystem includes a header of a subsystem after it in the order "
                        "of building (a subsystem uses another only downhill):\n  ${lines}")
  endif()
endfunction()

# tarn_forbid_shell_includes(<dir>...): fails when a source of the folders includes a header
# of src/shell.
function(tarn_forbid_shell_includes)
  set(found "")
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE sources ${dir}/*.h ${dir}/*.cpp)
    foreach(source IN LISTS sources)
      file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]shell/")
      foreach(hit IN LISTS hits)
        list(APPEND found "${source}: ${hit}")
      endforeach()
    endforeach()
  endforeach()
  if(found)
    list(JOIN found "\n  " lines)
    message(FATAL_ERROR "a business subsystem includes a header of the client shell "
                        "(use shared/ShellServices.h):\n  ${lines}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(TARN_SCAN_DIRS)
    tarn_forbid_shell_includes(${TARN_SCAN_DIRS})
  endif()
  if(TARN_LAYER_DIRS)
    tarn_forbid_uphill_includes(${TARN_LAYER_DIRS})
  endif()
endif()
