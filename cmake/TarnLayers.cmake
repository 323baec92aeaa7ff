# The layers of the code base, checked: the business subsystems (base data to customs) reach
# the client shell only through the interface in shared/ShellServices.h, so their libraries
# never link tarn_shell and their sources never include a header of src/shell.
#
# Included by src/CMakeLists.txt, where configuration fails on a breach; run as a script
#   cmake -DTARN_SCAN_DIRS=<dir>;<dir> -P cmake/TarnLayers.cmake
# it checks the includes of the folders (a test does this, so an edit is caught without a
# new configuration).

# tarn_forbid_link(<forbidden library> <target>...): fails when a target links the library,
# directly or through any library it links.
function(tarn_forbid_link forbidden)
  foreach(target IN LISTS ARGN)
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
        if(lib STREQUAL forbidden)
          message(FATAL_ERROR "${target} links ${forbidden} (through ${current}): a business subsystem "
                              "reaches the client shell only through shared/ShellServices.h")
        endif()
        list(APPEND todo ${lib})
      endforeach()
    endwhile()
  endforeach()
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
  tarn_forbid_shell_includes(${TARN_SCAN_DIRS})
endif()
