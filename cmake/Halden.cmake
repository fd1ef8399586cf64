# Helpers shared by every folder.
#
#   halden_library(<folder> [LINKS lib...])
#     One library per source folder (static; shared with HALDEN_SHARED_LIBS):
#     every .cpp of src/<folder>. The target is halden_<folder> with '/'
#     turned into '_'. LINKS names the libraries it uses (other halden_
#     targets, Qt6::Widgets, SQLite::SQLite3 ...).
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
#   tests another that adds GoogleTest (HALDEN_PCH, on by default in clang
#   builds): each is compiled once and reused by every target, since all of
#   them compile with the same flags. Each source file still includes what it
#   uses. A PCH is compiled from its standard input in the root folder and
#   names no file of the project, so that every clone of the project makes
#   the same bytes and the compiler cache serves the objects built with it
#   to another clone.

option(HALDEN_PCH "Precompile the standard library and GoogleTest headers" ON)

set(HALDEN_PCH_STD
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <filesystem> <fstream> <functional> <istream> <limits>
  <map> <memory> <optional> <ostream> <set> <sstream> <string> <string_view>
  <unordered_map> <utility> <vector>)

# halden_pch(<name> [PLAIN] [DEFINES -D...] HEADERS <header>...): the custom
# target <name> that compiles the precompiled header; call after every
# add_compile_options. PLAIN: for test code, which compiles without
# HALDEN_SYSTEM_ONLY_OPTIONS (halden_plain_target).
function(halden_pch name)
  cmake_parse_arguments(ARG "PLAIN" "" "DEFINES;HEADERS;OPTIONS" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/pch)
  set(text "")
  foreach(header IN LISTS ARG_HEADERS)
    string(APPEND text "#include ${header}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/${name}.hpp CONTENT "${text}")
  get_directory_property(options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  if(ARG_PLAIN AND HALDEN_SYSTEM_ONLY_OPTIONS)
    list(REMOVE_ITEM options ${HALDEN_SYSTEM_ONLY_OPTIONS})
  endif()
  if(ARG_PLAIN)
    list(APPEND options ${HALDEN_TEST_CODE_OPTIONS})
  endif()
  list(APPEND options ${ARG_OPTIONS})
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  list(APPEND flags ${options} -std=c++${CMAKE_CXX_STANDARD} ${ARG_DEFINES}
    -fpch-instantiate-templates -Xclang -fno-pch-timestamp)
  set(out ${dir}/${name}.pch)
  add_custom_command(OUTPUT ${out}
    COMMAND sh -c "cd / && exec \"$0\" \"$@\" -x c++-header - -o - <\"${dir}/${name}.hpp\" >\"${out}.tmp\""
      ${CMAKE_CXX_COMPILER} ${flags} -MD -MF ${out}.d -MT ${out}
    COMMAND ${CMAKE_COMMAND} -E rename ${out}.tmp ${out}
    DEPENDS ${dir}/${name}.hpp
    DEPFILE ${out}.d
    COMMENT "Precompiling the ${name} headers"
    VERBATIM)
  add_custom_target(${name} DEPENDS ${out})
  set_target_properties(${name} PROPERTIES HALDEN_PCH_BASE ${dir}/${name})
endfunction()

# halden_use_pch(<target> <pch target>): <target>'s sources compile with
# that PCH, all but those with compile options of their own (another
# optimisation level, which a PCH cannot serve) and those marked HALDEN_NO_PCH.
# Applied at the end of the calling folder, once its sources' properties are
# set.
function(halden_use_pch target pch)
  if(TARGET ${pch})
    add_dependencies(${target} ${pch})
  endif()
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL halden_apply_pch [[${target}]] [[${pch}]])")
endfunction()

function(halden_apply_pch target pch)
  get_target_property(unity ${target} HALDEN_UNITY)
  if(unity)
    halden_combine_sources(${target})
  endif()
  if(NOT TARGET ${pch})
    return()
  endif()
  get_target_property(base ${pch} HALDEN_PCH_BASE)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(own ${source} COMPILE_OPTIONS)
    get_source_file_property(flags ${source} COMPILE_FLAGS)
    get_source_file_property(skip ${source} HALDEN_NO_PCH)
    if(own OR flags OR skip)
      continue()
    endif()
    # A new PCH compiles the object again.
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS
      -Winvalid-pch -include-pch ${base}.pch)
    set_property(SOURCE ${source} APPEND PROPERTY OBJECT_DEPENDS ${base}.pch)
  endforeach()
endfunction()

# Combined compiles (HALDEN_UNITY, on by default): the sources of a library
# or test executable compile HALDEN_UNITY_BATCH at a time, each group as one
# file that includes them, so that the headers they share are read and the
# inline and template code they share is generated once per group instead of
# once per file. That more than halves a build without the compiler cache.
# The group files name the sources by their path below the project's root,
# so that every clone of the project makes the same bytes and the compiler
# cache serves them across clones. Sources with compile options of their own,
# those the build writes and those marked HALDEN_NO_UNITY compile alone.
# Every name a source keeps to itself (in an unnamed namespace, or static)
# must therefore be unique in its library or test executable: a second one
# is a compile error, or, for a function with other parameters, a silent
# overload, which tools/check-local-names (run by tools/test) reports.
option(HALDEN_UNITY "Compile a target's sources in combined groups" ON)
set(HALDEN_UNITY_BATCH 16 CACHE STRING "Sources per combined compile")

function(halden_combine_sources target)
  get_target_property(sources ${target} SOURCES)
  set(members "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR NOT IS_ABSOLUTE "${source}")
      continue()
    endif()
    get_source_file_property(own ${source} COMPILE_OPTIONS)
    get_source_file_property(flags ${source} COMPILE_FLAGS)
    get_source_file_property(skip ${source} HALDEN_NO_UNITY)
    # A source the build writes (its path is not the same in every clone).
    get_source_file_property(generated ${source} GENERATED)
    string(FIND "${source}" "${CMAKE_BINARY_DIR}/" in_build)
    if(NOT own AND NOT flags AND NOT skip AND NOT generated AND NOT in_build EQUAL 0)
      list(APPEND members ${source})
    endif()
  endforeach()
  list(LENGTH members total)
  if(total LESS 2)
    return()
  endif()
  set(groups "")
  set(text "")
  set(count 0)
  set(index 0)
  foreach(source IN LISTS members)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${source})
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR total "${total} - 1")
    if(count EQUAL HALDEN_UNITY_BATCH OR total EQUAL 0)
      set(group ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${group}
        CONTENT "// Generated by the build: one compile of these sources.\n${text}" @ONLY)
      list(APPEND groups ${group})
      math(EXPR index "${index} + 1")
      set(count 0)
      set(text "")
    endif()
  endforeach()
  set_source_files_properties(${members} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${groups})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# Qt's targets compile their users as position-independent code, and a PCH
# serves only code of its own model: every object is compiled so.
if(HALDEN_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fPIC)
  set(HALDEN_PIC_EVERYWHERE ON)
  halden_pch(halden_pch_std HEADERS ${HALDEN_PCH_STD})
  if(HALDEN_RECORD_OPTIONS)
    halden_pch(halden_pch_std_record OPTIONS ${HALDEN_RECORD_OPTIONS} HEADERS ${HALDEN_PCH_STD})
  endif()
endif()

# HALDEN_TEST_SLOTS: how many of CTest's -j slots a test that computes all
# the time takes (tools/test runs CTest with two slots per core: a journey,
# one slot, spends about two thirds of its time waiting on the program's
# timers, the display and the accessibility bus; two such tests computing
# on one core would only take turns).
set(HALDEN_TEST_SLOTS 2)

# HALDEN_TEST_CODE_OPTIONS: options the tests' own code compiles with after
# the build type's (tools/test's optimized build gives -O0 -g0: it is there
# for the system's code as a user's build makes it, and GoogleTest's macros
# take twice as long to compile at -O2 as at -O0).
set(HALDEN_TEST_CODE_OPTIONS "" CACHE STRING "Compile options of the tests' own code")

# halden_plain_target(<target>): <target> is test code, which no fuzz target
# runs: it compiles without HALDEN_SYSTEM_ONLY_OPTIONS (the fuzzer's coverage
# instrumentation, the sanitizer build's -O1) and with
# HALDEN_TEST_CODE_OPTIONS.
function(halden_plain_target target)
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(NOT options)
    set(options "")
  endif()
  if(HALDEN_SYSTEM_ONLY_OPTIONS)
    list(REMOVE_ITEM options ${HALDEN_SYSTEM_ONLY_OPTIONS})
  endif()
  list(APPEND options ${HALDEN_TEST_CODE_OPTIONS})
  set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

function(halden_target_name folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} "halden_${name}" PARENT_SCOPE)
endfunction()

# The same objects serve a static and a shared build of a library (the
# compiler cache hands one build's objects to the other): no export
# definition is added to a shared library's compiles.
function(halden_library_properties target)
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  # Every object already compiles as position-independent code (see above):
  # a shared library's would otherwise get the flag a second time.
  if(HALDEN_PIC_EVERYWHERE)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  endif()
endfunction()

function(halden_library folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  halden_target_name("${folder}" target)
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  if(NOT sources)
    message(FATAL_ERROR "src/${folder} has no sources")
  endif()
  add_library(${target} ${HALDEN_LIBRARY_KIND} ${sources})
  halden_library_properties(${target})
  set_target_properties(${target} PROPERTIES HALDEN_UNITY ${HALDEN_UNITY})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  # The libraries without windows compile with HALDEN_RECORD_OPTIONS (the
  # sanitizer build's -O1), the window libraries without.
  get_property(kind GLOBAL PROPERTY HALDEN_KIND_${folder})
  if(HALDEN_RECORD_OPTIONS AND NOT kind STREQUAL "window")
    target_compile_options(${target} PRIVATE ${HALDEN_RECORD_OPTIONS})
    halden_use_pch(${target} halden_pch_std_record)
  else()
    halden_use_pch(${target} halden_pch_std)
  endif()
endfunction()

# Qt's test library as the tests link it: its users would otherwise compile
# with the absolute paths of their source and build folders as definitions
# (QT_TESTCASE_SOURCEDIR, QT_TESTCASE_BUILDDIR, for QFINDTESTDATA, which no
# test uses), so that the compiler cache could never serve their objects to
# another clone of the project.
function(halden_qttest_target out)
  if(NOT TARGET halden_qttest)
    add_library(halden_qttest INTERFACE)
    target_link_libraries(halden_qttest INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)
    target_include_directories(halden_qttest SYSTEM INTERFACE
      $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(halden_qttest INTERFACE QT_TESTLIB_LIB)
  endif()
  set(${out} halden_qttest PARENT_SCOPE)
endfunction()

# A test whose command must fail: it passes when the command ends with a
# status other than 0 or by a signal, in every build type (CTest's WILL_FAIL
# takes a crash for the test's own failure; only a sanitizer build turns a
# crash into a status). See tests/support/expect_failure.py.
#   halden_expect_failure(NAME <name> COMMAND <command> [arguments...])
function(halden_expect_failure)
  cmake_parse_arguments(ARG "" "NAME" "COMMAND" ${ARGN})
  add_test(NAME ${ARG_NAME}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/support/expect_failure.py ${ARG_COMMAND})
endfunction()

function(halden_test folder)
  cmake_parse_arguments(ARG "" "SHARDS" "LINKS" ${ARGN})
  if("Qt6::Test" IN_LIST ARG_LINKS)
    halden_qttest_target(qttest)
    list(TRANSFORM ARG_LINKS REPLACE "^Qt6::Test$" ${qttest})
  endif()
  halden_target_name("${folder}" lib)
  string(REPLACE "halden_" "test_" target "${lib}")
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  add_executable(${target} ${sources})
  set_target_properties(${target} PROPERTIES HALDEN_UNITY ${HALDEN_UNITY})
  halden_plain_target(${target})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${lib} ${ARG_LINKS} halden_testsupport)
  halden_use_pch(${target} halden_pch_test)
  set(environment "QT_QPA_PLATFORM=offscreen;HALDEN_TEST_SOURCE=${CMAKE_SOURCE_DIR}/tests")
  # A test is labelled with the kind of the folder it tests (record, service
  # or window in cmake/layers.txt); the tests of the libraries without
  # windows are also reachable as one target, halden_unit_tests_plain, which
  # the optimized build of tools/test builds alone.
  get_property(kind GLOBAL PROPERTY HALDEN_KIND_${folder})
  if(NOT kind)
    set(kind window)
  endif()
  if(NOT kind STREQUAL "window")
    if(NOT TARGET halden_unit_tests_plain)
      add_custom_target(halden_unit_tests_plain)
    endif()
    add_dependencies(halden_unit_tests_plain ${target})
  endif()
  # A test executable keeps a core busy from start to end: it counts for
  # HALDEN_TEST_SLOTS of CTest's -j slots, a journey (which waits on the
  # program's timers and the display most of its time) for one.
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS_EQUAL 1)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900
      LABELS ${kind} PROCESSORS ${HALDEN_TEST_SLOTS})
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE 0 ${last})
    add_test(NAME ${target}_${index} COMMAND ${target})
    set_tests_properties(${target}_${index} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900 LABELS ${kind} PROCESSORS ${HALDEN_TEST_SLOTS})
  endforeach()
endfunction()
