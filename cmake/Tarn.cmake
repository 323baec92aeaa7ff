# Thin wrappers that keep every folder's CMakeLists.txt a few lines long.

# Two shapes of the same build:
# - the developers' build (default): one object per source, full debug information (split
#   into .dwo files beside the objects), so that touching a source recompiles that source
#   alone and relinks quickly;
# - the CI build (TARN_CI_BUILD, which scripts/build.sh sets unless TARN_DEV_BUILD=ON): each
#   target compiles its sources in unity batches and without debug information, which costs a
#   quarter of the processor time of compiling them one by one, and a warning is an error;
#   that each source also compiles on its own is proven by scripts/check-sources.sh. Tests
#   run the same either way.
option(TARN_CI_BUILD "Unity batches and no debug information (CI)" OFF)
set(TARN_UNITY_BATCH 16 CACHE STRING "Sources per unity batch of the CI build")
if(TARN_CI_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${TARN_UNITY_BATCH})
  foreach(_config RELWITHDEBINFO DEBUG)
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_CXX_FLAGS_${_config} "${CMAKE_CXX_FLAGS_${_config}}")
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_C_FLAGS_${_config} "${CMAKE_C_FLAGS_${_config}}")
  endforeach()
endif()

# Everything the project compiles shares these settings, so that each precompiled header
# serves every target of its kind.
add_library(tarn_common INTERFACE)
target_compile_options(tarn_common INTERFACE -Wall -Wextra)
# Our code builds without a warning: in the CI build a warning of our sources fails the build.
# Other projects' headers come in as system headers (imported targets, SYSTEM folders), about
# which the compiler does not warn.
if(TARN_CI_BUILD)
  target_compile_options(tarn_common INTERFACE -Werror)
endif()
target_compile_definitions(tarn_common INTERFACE QT_NO_CAST_TO_ASCII QT_USE_QSTRINGBUILDER
                          )
target_include_directories(tarn_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
if(TARN_CCACHE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # ccache can cache a compile that uses GCC's precompiled header only when the
  # preprocessor names the header it used. The debug information names the source folder
  # as "."; so does the folder ccache hashes, and another clone finds the same results.
  target_compile_options(tarn_common INTERFACE -fpch-preprocess
                         -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
endif()
target_link_libraries(tarn_common INTERFACE Qt6::Core Qt6::Sql Qt6::Network Qt6::Gui
                      Qt6::Widgets Qt6::PrintSupport)

# The developers' build keeps its debug information beside the objects (.dwo files) rather
# than in them: a program links from the objects' code alone, so touching one source relinks
# the programs that use it in seconds, and the debugger still finds everything.
if(NOT TARN_CI_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(tarn_common INTERFACE -gsplit-dwarf)
endif()

# A faster linker when Debian's is installed: mold, else lld (both link the programs with
# their debug information several times faster than GNU ld).
find_program(TARN_MOLD mold)
find_program(TARN_LLD ld.lld)
if(TARN_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
  target_link_options(tarn_common INTERFACE -fuse-ld=mold)
elseif(TARN_LLD)
  target_link_options(tarn_common INTERFACE -fuse-ld=lld)
endif()

# One precompiled header per kind of source, each built once and reused by every target of
# its kind (the consumers share tarn_common's flags, which the header was built with):
#   core     logic without widgets (platform layers, shared services, server, tools)
#   widgets  forms and the libraries that hold them (kit, shell, business subsystems)
#   test     test programs: the widgets header plus GoogleTest
# The widgets kind is the default one, tarn_pch.
function(_tarn_add_pch target header)
  add_library(${target} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(${target} PUBLIC tarn_common ${ARGN})
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/${header})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()
_tarn_add_pch(tarn_pch_core tarn_pch.h)
_tarn_add_pch(tarn_pch tarn_pch_widgets.h)
_tarn_add_pch(tarn_pch_test tarn_pch_test.h GTest::gtest)
# The CI build compiles the test programs' own code without optimising it, which halves what
# their compiles cost (GoogleTest's macros make much code); the code they test is optimised as
# everywhere. Warnings are errors there too. The benchmarks keep the optimised flags and a
# header of their own, made only when they are built.
set(TARN_TEST_CODE_FLAGS "")
if(TARN_CI_BUILD)
  set(TARN_TEST_CODE_FLAGS -O0)
endif()
target_compile_options(tarn_pch_test PRIVATE ${TARN_TEST_CODE_FLAGS})
_tarn_add_pch(tarn_pch_bench tarn_pch_test.h GTest::gtest)
set_target_properties(tarn_pch_bench PROPERTIES EXCLUDE_FROM_ALL ON)

# tarn_use_pch(target [core|widgets|test|bench]): the target reuses that precompiled header
# (default: widgets); test code takes the test code's flags with it.
function(tarn_use_pch target)
  set(pch tarn_pch)
  if(ARGC GREATER 1 AND NOT ARGV1 STREQUAL "widgets")
    set(pch tarn_pch_${ARGV1})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  if(pch STREQUAL "tarn_pch_test")
    target_compile_options(${target} PRIVATE ${TARN_TEST_CODE_FLAGS})
  endif()
endfunction()

# _tarn_automoc_if_needed(target sources...): AUTOMOC costs a program a step and a compiled
# source of its own even when it finds nothing; a program none of whose sources, nor the
# headers beside them, declares a Qt meta-object goes without it.
function(_tarn_automoc_if_needed target)
  foreach(_src IN LISTS ARGN)
    get_filename_component(_abs "${_src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(_dir "${_abs}" DIRECTORY)
    file(GLOB _near "${_dir}/*.h")
    foreach(_file IN LISTS _abs _near)
      if(EXISTS "${_file}")
        file(STRINGS "${_file}" _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(_hits)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# tarn_add_library(name SOURCES ... LIBS ... [SCHEMA_DIR dir] [SCHEMA_ORDER nn] [PCH kind])
# A static library of one folder of src/. With SCHEMA_DIR, the folder's *.sql files are
# embedded under :/schema/<order>_<name>/ for the schema installer. PCH: the kind of
# precompiled header (default widgets; core for a library without forms).
function(tarn_add_library name)
  cmake_parse_arguments(A "" "SCHEMA_DIR;SCHEMA_ORDER;PCH" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES) # a subsystem that so far only keeps tables
    set(A_SOURCES ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC tarn_common ${A_LIBS})
  tarn_use_pch(${name} ${A_PCH})
  if(A_SCHEMA_DIR)
    file(GLOB _sql RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${A_SCHEMA_DIR}/*.sql)
    qt_add_resources(${name} "${name}_schema" PREFIX "/schema/${A_SCHEMA_ORDER}_${name}"
                     BASE ${A_SCHEMA_DIR} FILES ${_sql})
  endif()
endfunction()

# tarn_add_executable(name SOURCES ... LIBS ... [PCH kind])
function(tarn_add_executable name)
  cmake_parse_arguments(A "" "PCH" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tarn_common ${A_LIBS})
  tarn_use_pch(${name} ${A_PCH})
  _tarn_automoc_if_needed(${name} ${A_SOURCES})
endfunction()

# tarn_add_test(name SOURCES ... LIBS ... [DATA] [FORMS])
# One test program, usually the whole of a test folder: its fixtures install the schema once
# per process, and each program is one link. DATA: registered twice, once on SQLite and once
# on PostgreSQL (the PostgreSQL run skips itself when no test server is configured).
# FORMS: it drives forms (every test runs with the offscreen platform).
function(tarn_add_test name)
  cmake_parse_arguments(A "DATA;FORMS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tarn_common tarn_test_support ${A_LIBS})
  tarn_use_pch(${name} test)
  _tarn_automoc_if_needed(${name} ${A_SOURCES})
  set(_env "QT_QPA_PLATFORM=offscreen;TARN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(A_DATA)
    add_test(NAME ${name}.sqlite COMMAND ${name})
    set_tests_properties(${name}.sqlite PROPERTIES ENVIRONMENT "${_env};TARN_TEST_DB=sqlite")
    add_test(NAME ${name}.pg COMMAND ${name})
    set_tests_properties(${name}.pg PROPERTIES ENVIRONMENT "${_env};TARN_TEST_DB=pg")
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}")
  endif()
endfunction()

# tarn_add_benchmark(name SOURCES ... LIBS ...): a Google Benchmark program under bench/.
# Benchmarks are not part of the default build: the target "benchmarks" builds them all
# (scripts/bench.sh builds and runs them; CI builds it beside the default targets, so each
# benchmark compiles with warnings as errors). Without Google Benchmark there is no benchmark,
# and scripts/check-sources.sh fails on the sources no target compiles.
add_custom_target(benchmarks)
function(tarn_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  add_dependencies(benchmarks ${name})
  target_link_libraries(${name} PRIVATE tarn_common tarn_test_support benchmark::benchmark ${A_LIBS})
  tarn_use_pch(${name} bench)
  _tarn_automoc_if_needed(${name} ${A_SOURCES})
endfunction()

# tarn_add_screenshots(name SOURCES ... LIBS ...): a program that renders forms of the demo
# company for docs/screenshots (scripts/screenshots.sh runs it); not a test.
function(tarn_add_screenshots name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tarn_common ${A_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE TARN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  tarn_use_pch(${name} widgets)
  _tarn_automoc_if_needed(${name} ${A_SOURCES})
endfunction()
