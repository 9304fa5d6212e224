# Precompiled headers: the standard library, fmt, JSON and (for the tests)
# the test framework are parsed once into a precompiled header that every
# package's batches load, instead of once per batch. Two headers are built
# (three where the HOT packages compile with other options),
# one for the libraries and one for the test programs, each in a target of
# its own, and every package reuses them. A precompiled header is only used
# with the macros it was made with (the compiler refuses it, and warnings
# are errors, when a package defines one differently), so every user gets
# the headers' own definitions (fmt's, the date library's, the thread
# flag's _REENTRANT) whatever else it links.
#
# The compiler cache serves files compiled with a precompiled header only
# with CCACHE_SLOPPINESS=pch_defines,time_macros (set below for the
# launcher, and in ./dev).
#
# The Windows cross build and the fuzz build (clang) compile without them.
set(BD_PCH_COMMON
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdlib>
  <cstring> <filesystem> <functional> <map> <memory> <mutex> <optional> <set>
  <span> <string> <string_view> <thread> <utility> <vector>
  <fmt/format.h> <nlohmann/json.hpp>)
set(BD_PCH_TESTS
  <fstream> <sstream> <gtest/gtest.h> <gmock/gmock.h>)

if(BD_PCH AND (WIN32 OR BD_FUZZ))
  set(BD_PCH OFF)
endif()

if(BD_PCH)
  if(CCACHE_PROGRAM)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  endif()
  set(pch_source ${CMAKE_BINARY_DIR}/pch/empty.cpp)
  file(CONFIGURE OUTPUT ${pch_source} CONTENT "// The precompiled headers' carrier: no code of its own.\n")

  add_library(bd_pch_settings INTERFACE)
  target_link_libraries(bd_pch_settings INTERFACE fmt::fmt nlohmann_json::nlohmann_json Threads::Threads date::date-tz)
  target_compile_options(bd_pch_settings INTERFACE -pthread)

  add_library(bd_pch_lib OBJECT ${pch_source})
  target_link_libraries(bd_pch_lib PRIVATE bd_pch_settings)
  target_precompile_headers(bd_pch_lib PRIVATE ${BD_PCH_COMMON})

  # The HOT packages' (cmake/package.cmake) own, made with their options:
  # a header is only loaded at the optimising it was made with.
  if(BD_HOT_CODE_OPTIONS)
    add_library(bd_pch_hot OBJECT ${pch_source})
    target_link_libraries(bd_pch_hot PRIVATE bd_pch_settings)
    target_precompile_headers(bd_pch_hot PRIVATE ${BD_PCH_COMMON})
    target_compile_options(bd_pch_hot PRIVATE ${BD_HOT_CODE_OPTIONS})
  endif()

  if(BD_TESTS)
    add_library(bd_pch_test OBJECT ${pch_source})
    target_link_libraries(bd_pch_test PRIVATE bd_pch_settings GTest::gmock)
    target_precompile_headers(bd_pch_test PRIVATE ${BD_PCH_COMMON} ${BD_PCH_TESTS})
    target_compile_options(bd_pch_test PRIVATE ${BD_TEST_CODE_OPTIONS})
  endif()
endif()

# bd_use_pch(TARGET lib|hot|test)
#
# Called where the package is declared; the header is chosen at the end of
# the package's CMakeLists.txt, once everything it links is known. A package
# compiled with OpenMP (which defines _OPENMP: the OCR package, one batch)
# cannot use the shared header and compiles without one, as a header of its
# own would cost more than it saves.
function(bd_use_pch target kind)
  if(BD_PCH)
    target_link_libraries(${target} PRIVATE bd_pch_settings)
    if(kind STREQUAL "test")
      target_link_libraries(${target} PRIVATE GTest::gmock)
    endif()
    # A deferred call reads its arguments when it runs: they are written in
    # now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL bd_apply_pch [[${target}]] [[${kind}]])")
  endif()
endfunction()

function(bd_apply_pch target kind)
  if(kind STREQUAL "hot" AND NOT BD_HOT_CODE_OPTIONS)
    set(kind lib)
  endif()
  get_target_property(libs ${target} LINK_LIBRARIES)
  if(NOT libs MATCHES "OpenMP::")
    target_precompile_headers(${target} REUSE_FROM bd_pch_${kind})
  endif()
endfunction()
