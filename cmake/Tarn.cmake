# Thin wrappers that keep every folder's CMakeLists.txt a few lines long.

# Everything the project compiles shares these settings, so that one precompiled
# header serves every target.
add_library(tarn_common INTERFACE)
target_compile_options(tarn_common INTERFACE -Wall -Wextra)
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

add_library(tarn_pch STATIC ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(tarn_pch PUBLIC tarn_common)
target_precompile_headers(tarn_pch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/tarn_pch.h)

function(_tarn_use_pch target)
  target_precompile_headers(${target} REUSE_FROM tarn_pch)
endfunction()

# tarn_add_library(name SOURCES ... LIBS ... [SCHEMA_DIR dir] [SCHEMA_ORDER nn])
# A static library of one folder of src/. With SCHEMA_DIR, the folder's *.sql files are
# embedded under :/schema/<order>_<name>/ for the schema installer.
function(tarn_add_library name)
  cmake_parse_arguments(A "" "SCHEMA_DIR;SCHEMA_ORDER" "SOURCES;LIBS" ${ARGN})
  if(NOT A_SOURCES) # a subsystem that so far only keeps tables
    set(A_SOURCES ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC tarn_common ${A_LIBS})
  _tarn_use_pch(${name})
  if(A_SCHEMA_DIR)
    file(GLOB _sql RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${A_SCHEMA_DIR}/*.sql)
    qt_add_resources(${name} "${name}_schema" PREFIX "/schema/${A_SCHEMA_ORDER}_${name}"
                     BASE ${A_SCHEMA_DIR} FILES ${_sql})
  endif()
endfunction()

function(tarn_add_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tarn_common ${A_LIBS})
  _tarn_use_pch(${name})
endfunction()

# tarn_add_test(name SOURCES ... LIBS ... [DATA] [FORMS])
# DATA: registered twice, once on SQLite and once on PostgreSQL (the PostgreSQL run skips
# itself when no test server is configured). FORMS: runs with the offscreen platform.
function(tarn_add_test name)
  cmake_parse_arguments(A "DATA;FORMS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tarn_common tarn_test_support ${A_LIBS})
  _tarn_use_pch(${name})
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
# (scripts/bench.sh builds and runs them).
add_custom_target(benchmarks)
function(tarn_add_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET benchmark::benchmark)
    return()
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  add_dependencies(benchmarks ${name})
  target_link_libraries(${name} PRIVATE tarn_common tarn_test_support benchmark::benchmark ${A_LIBS})
  _tarn_use_pch(${name})
endfunction()
