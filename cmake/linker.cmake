# The native builds link with lld: the sanitizer test build links some
# seventy test programs, each against most of the packages, and GNU ld spent
# minutes of a two-core CI run on them. Without lld the default linker does
# the same work, only slower.
if(NOT WIN32 AND NOT BD_LINKER_CHECKED)
  include(CheckLinkerFlag)
  find_program(BD_LLD NAMES ld.lld)
  if(BD_LLD)
    check_linker_flag(CXX -fuse-ld=lld BD_HAVE_LLD)
  endif()
  set(BD_LINKER_CHECKED ON CACHE INTERNAL "")
endif()
if(NOT WIN32)
  if(BD_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  else()
    message(STATUS "lld is not installed (Debian package lld): linking with the default linker, which is slower")
  endif()
endif()
