# bd_batch_sources(TARGET SIZE source...)
#
# Source files parse the same heavy headers (the standard library, fmt, JSON,
# the test framework, the package's own); compiled a few at a time they are
# parsed once per batch, and the template code they share is generated once
# per batch instead of once per file. Names local to a file (static functions,
# unnamed namespaces) must therefore be unique among the files of its target.
#
# The batch files include their members by paths relative to internal/, not
# absolute ones as CMake's own unity build writes them: the compiler cache
# then serves a fresh clone in another folder as well.
#
# Test files go twelve to a batch: a test file is mostly framework code, and
# measured on the sanitizer build, twelve cost a sixth less than two sixes.
# Library files go six to a batch, so that a change to one file still
# recompiles only a handful.
set(BD_TEST_BATCH_SIZE 12)
set(BD_LIBRARY_BATCH_SIZE 6)
function(bd_batch_sources target size)
  set(sources ${ARGN})
  list(SORT sources)
  set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
  set(batches)
  set(content "")
  set(count 0)
  set(index 0)
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/internal ${src})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL size)
      file(CONFIGURE OUTPUT ${batch_dir}/batch_${index}.cpp CONTENT "${content}")
      list(APPEND batches ${batch_dir}/batch_${index}.cpp)
      set(content "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${batch_dir}/batch_${index}.cpp CONTENT "${content}")
    list(APPEND batches ${batch_dir}/batch_${index}.cpp)
  endif()
  # The members stay in the target for IDEs and the file list, but only the
  # batches are compiled.
  set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()

# bd_tool_sources(TARGET lib|test source... [ALONE source...])
#
# A developer tool's files compiled as a package's are: the tools a test
# runs (the screenshot tool, the stand-in server, the fuzz replay) are
# sanitized code like the packages, and file by file, each parsing every
# header again, they cost nearly as much as the packages' tests. The files
# go in batches, except those named ALONE (a local name one of them shares
# with a sibling); each loads the precompiled header of its kind, and a
# test tool's own code (kind test) takes the test programs' options
# (BD_TEST_CODE_OPTIONS).
function(bd_tool_sources target kind)
  cmake_parse_arguments(T "" "" "ALONE" ${ARGN})
  set(batched ${T_UNPARSED_ARGUMENTS})
  set(alone ${T_ALONE})
  list(TRANSFORM batched PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  list(TRANSFORM alone PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ REGEX "^[^/]")
  target_sources(${target} PRIVATE ${batched} ${alone})
  if(batched)
    bd_batch_sources(${target} ${BD_TEST_BATCH_SIZE} ${batched})
  endif()
  bd_use_pch(${target} ${kind})
  if(kind STREQUAL "test")
    target_compile_options(${target} PRIVATE ${BD_TEST_CODE_OPTIONS})
  endif()
endfunction()

# bd_plain_tool(TARGET...)
#
# A developer tool that no test runs (a picture maker, a reader tried by
# hand on a frame, the stand-in program itself) is only compiled and linked
# by the sanitizer build, to keep it building. Its own files go without the
# sanitizers' instrumentation and without optimising there: that was most
# of their compile time, and it checks nothing, as nothing runs them. The
# libraries it links stay sanitized; the release build compiles it as ever.
function(bd_plain_tool)
  if(BD_SANITIZE)
    foreach(t IN LISTS ARGN)
      target_compile_options(${t} PRIVATE -fno-sanitize=all -O0)
    endforeach()
  endif()
endfunction()

# bd_system_sources(LIST_VAR)
#
# Drops from the list the files of the other operating system. What only one
# system builds is named so, as a folder or as the start or end of the file's
# name: "posix" (Linux and other POSIX systems), "x11" (the X11 desktop, not
# on Windows) and "win32" (Windows), a test file before its "_test":
# internal/platform/x11/..., base/files_posix.cpp, base/files_posix_test.cpp,
# mappanel/x11_search_test.cpp.
function(bd_system_sources var)
  set(kept)
  foreach(src IN LISTS ${var})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(WIN32)
      set(other "(^|/)(posix|x11)(/|_)|_(posix|x11)(_test)?\\.cpp$")
    else()
      set(other "(^|/)win32(/|_)|_win32(_test)?\\.cpp$")
    endif()
    if(NOT rel MATCHES "${other}")
      list(APPEND kept ${src})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# bd_package(NAME [HOT] [DEPS pkg...] [LIBS target...] [TEST_LIBS target...] [TEST_RESOURCES dir]
#            [ALONE file...])
#
# One static library per package folder: every .cpp below the folder except the
# *_test.cpp files. The *_test.cpp files form the package's one test program,
# registered with CTest. New files are picked up without editing any CMake file.
# HOT marks the few packages whose loops the tests spend their time in (a
# picture's pixels, a drawing's paths, the simulated desktop's compositing):
# their library code takes BD_HOT_CODE_OPTIONS.
# ALONE names library files (relative to the folder) compiled on their own
# instead of in a batch, because a name local to them is also local to a
# sibling, or a using-directive of an earlier file in the batch makes one of
# their names ambiguous (a "redefinition" or "ambiguous" error in a batch file
# says which).
function(bd_package name)
  cmake_parse_arguments(P "HOT" "TEST_RESOURCES" "DEPS;LIBS;TEST_LIBS;ALONE" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB_RECURSE all_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(lib_sources)
  set(test_sources)
  bd_system_sources(all_sources)
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "/testdata/")
      # fixtures only
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  set(target bd_${name})
  if(lib_sources)
    add_library(${target} STATIC ${lib_sources})
    set(batched ${lib_sources})
    foreach(file IN LISTS P_ALONE)
      if(NOT EXISTS ${dir}/${file})
        message(FATAL_ERROR "bd_package(${name}): ALONE names ${file}, which is not in ${dir}")
      endif()
      list(REMOVE_ITEM batched ${dir}/${file})
    endforeach()
    bd_batch_sources(${target} ${BD_LIBRARY_BATCH_SIZE} ${batched})
    if(P_HOT)
      target_compile_options(${target} PRIVATE ${BD_HOT_CODE_OPTIONS})
      bd_use_pch(${target} hot)
    else()
      bd_use_pch(${target} lib)
    endif()
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${CMAKE_SOURCE_DIR}/internal)
  foreach(dep IN LISTS P_DEPS)
    target_link_libraries(${target} ${scope} bd_${dep})
  endforeach()
  if(P_LIBS)
    target_link_libraries(${target} ${scope} ${P_LIBS})
  endif()

  if(BD_TESTS AND test_sources)
    add_executable(${name}_test ${test_sources})
    bd_batch_sources(${name}_test ${BD_TEST_BATCH_SIZE} ${test_sources})
    bd_use_pch(${name}_test test)
    target_compile_options(${name}_test PRIVATE ${BD_TEST_CODE_OPTIONS})
    target_link_libraries(${name}_test PRIVATE ${target} ${P_TEST_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name}_test PRIVATE BD_TESTDATA="${dir}/testdata" BD_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
    if(P_TEST_RESOURCES)
      bd_embed_resources(${name}_test ${P_TEST_RESOURCES})
    endif()
    bd_add_test_shards(${name}_test ${name} ${test_sources})
  endif()
endfunction()

# bd_add_test_shards(TARGET LABEL source...)
#
# Registers the test program TARGET, made of the sources, with CTest as
# shards of about BD_TESTS_PER_SHARD tests each (the test framework's own
# sharding), not as one process per test: a sanitized test program's start
# (its shadow memory, the shared libraries, the static set-up) takes a
# quarter of a second, more than most tests, and made up most of the test
# run. The shards are counted from the test macros in the sources when CMake
# configures; a count grown stale since only balances the shards less
# evenly, as every test still runs in exactly one shard. One test alone:
# `build/test/internal/PKG/PKG_test --gtest_filter=Suite.Name`.
set(BD_TESTS_PER_SHARD 10)
function(bd_add_test_shards target label)
  set(count 0)
  foreach(src IN LISTS ARGN)
    get_filename_component(src ${src} ABSOLUTE)
    file(STRINGS ${src} tests REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\(")
    list(LENGTH tests n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  math(EXPR shards "(${count} + ${BD_TESTS_PER_SHARD} - 1) / ${BD_TESTS_PER_SHARD}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}/${i} COMMAND ${target})
    set_tests_properties(${target}/${i} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      LABELS ${label})
  endforeach()
endfunction()
