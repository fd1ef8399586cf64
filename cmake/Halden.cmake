# Helpers shared by every folder.
#
#   halden_library(<folder> [LINKS lib...])
#     One static library per source folder: every .cpp of src/<folder>. The
#     target is halden_<folder> with '/' turned into '_'. LINKS names the
#     libraries it uses (other halden_ targets, Qt6::Widgets, SQLite::SQLite3 ...).
#
#   halden_test(<folder> [SHARDS n] [LINKS lib...])
#     One test executable per library: every .cpp of tests/<folder>, linked
#     with the folder's library, GoogleTest and our test main, which runs each
#     test executable in a fresh temporary folder named by HALDEN_HOME.
#     SHARDS splits a long executable into n CTest tests (<target>_0 ...),
#     each running every n-th test case through GoogleTest's sharding, so
#     that `ctest -j` spreads it over the cores. Give SHARDS to an executable
#     whose run takes more than about 20 s; its cases must not rely on each
#     other (each shard is its own process with its own HALDEN_HOME).

#   The libraries share one precompiled header of the standard library, the
#   tests another that adds GoogleTest (HALDEN_PCH, on by default): each is
#   compiled once and reused by every target, since all of them compile with
#   the same flags. Each source file still includes what it uses.

option(HALDEN_PCH "Precompile the standard library and GoogleTest headers" ON)

set(HALDEN_PCH_STD
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <filesystem> <fstream> <functional> <istream> <limits>
  <map> <memory> <optional> <ostream> <set> <sstream> <string> <string_view>
  <unordered_map> <utility> <vector>)

# halden_pch(<target> <headers>...): a tiny object library that compiles the
# precompiled header the other targets reuse. The PCH carries no timestamps,
# so the compiler cache can serve it and the objects built with it to another
# clone of the project.
function(halden_pch target)
  set(source ${CMAKE_BINARY_DIR}/${target}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// The precompiled header's own translation unit.\n")
  endif()
  add_library(${target} OBJECT ${source})
  target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  list(TRANSFORM ARGN PREPEND "$<$<COMPILE_LANGUAGE:CXX>:" OUTPUT_VARIABLE headers)
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# halden_use_pch(<target> <pch target>)
function(halden_use_pch target pch)
  if(TARGET ${pch})
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

if(HALDEN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  halden_pch(halden_pch_std ${HALDEN_PCH_STD})
endif()

function(halden_target_name folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} "halden_${name}" PARENT_SCOPE)
endfunction()

function(halden_library folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  halden_target_name("${folder}" target)
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "src/${folder} has no sources")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  halden_use_pch(${target} halden_pch_std)
endfunction()

function(halden_test folder)
  cmake_parse_arguments(ARG "" "SHARDS" "LINKS" ${ARGN})
  halden_target_name("${folder}" lib)
  string(REPLACE "halden_" "test_" target "${lib}")
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${lib} ${ARG_LINKS} halden_testsupport)
  halden_use_pch(${target} halden_pch_test)
  set(environment "QT_QPA_PLATFORM=offscreen;HALDEN_TEST_SOURCE=${CMAKE_SOURCE_DIR}/tests")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS_EQUAL 1)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900)
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE 0 ${last})
    add_test(NAME ${target}_${index} COMMAND ${target})
    set_tests_properties(${target}_${index} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900)
  endforeach()
endfunction()
