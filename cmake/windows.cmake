# The Windows build (cmake/windows-toolchain.cmake): programs linked whole,
# each with the project's manifest and start-up code (cmd/winstart), and run
# under Wine when CTest runs the tests here.

# One static executable per program: no MinGW runtime DLL to ship beside it.
add_link_options(-static -static-libgcc -static-libstdc++)
# windows.h's min and max macros break the standard library's; Windows 10 is
# the oldest the program runs on.
add_compile_definitions(NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE)
# std::binary_semaphore on Windows' own semaphores (winpthreads' sem_t)
# rather than on the C++ library's atomic waits. MinGW's GCC 12 library waits
# on an atomic without re-checking it under its lock, and wakes the waiter
# without taking that lock: a wake-up between the check and the sleep is lost
# for good. A std::stop_callback's end waits on such a semaphore when another
# thread's request_stop is running it, so a stop could hang the thread that
# asked it (a window's or the settings saver's thread joined at its end). The
# atomic waits themselves (std::latch, std::barrier, std::atomic::wait) stay
# unsafe there and are not used (scripts/windows-test refuses them).
add_compile_definitions(_GLIBCXX_USE_POSIX_SEMAPHORE=1)

enable_language(RC)
add_library(bd_winstart OBJECT ${CMAKE_SOURCE_DIR}/cmd/winstart/startup.cpp
  ${CMAKE_SOURCE_DIR}/cmd/winstart/manifest.rc)
target_link_libraries(bd_winstart PUBLIC date::date-tz)
set_source_files_properties(${CMAKE_SOURCE_DIR}/cmd/winstart/manifest.rc PROPERTIES
  OBJECT_DEPENDS ${CMAKE_SOURCE_DIR}/cmd/winstart/utf8.manifest)

# bd_windows_programs(): gives every executable of the project the start-up
# object and the manifest. Called once, after every folder was added.
function(bd_windows_programs)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(sub DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${sub})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${t} PRIVATE $<TARGET_OBJECTS:bd_winstart>)
        target_link_libraries(${t} PRIVATE date::date-tz)
      endif()
    endforeach()
  endwhile()
endfunction()

# Wine runs the tests (ctest adds it in front of each test program).
find_program(BD_WINE wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT BD_WINE)
  find_program(BD_WINE wine64)
endif()
if(BD_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BD_WINE})
endif()

# The runtime data beside the programs of the build (client.exe's zip takes
# the same): fontconfig's configuration, and the time-zone data.
configure_file(${CMAKE_SOURCE_DIR}/cmd/winstart/fonts.conf ${CMAKE_BINARY_DIR}/fonts.conf COPYONLY)
file(COPY ${BD_WINDOWS_DEPS}/share/tzdata DESTINATION ${CMAKE_BINARY_DIR})
# The tests under Wine read the fonts and the font rules of this machine, as
# the Linux tests do (Wine shows the machine's root as drive Z:), so that
# text is laid out alike. Their font cache stays in the build, as the
# client keeps one: a program's first text (testkit's Canvas.Sans test, this
# machine's 142 fonts) took 0.44 s with it and 0.57 s without, medians of
# ten under a load of 30. (The fontconfig that Debian ships, built for
# Windows, named subfolders' cache files from memory it never wrote and
# could take one cache file for another of the same second, so that "DejaVu
# Sans" went missing now and then; scripts/windows-patches/fontconfig mends
# both, and scripts/win32-font-race shows it.)
file(WRITE ${CMAKE_BINARY_DIR}/fonts-test.conf
"<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">
<fontconfig>
  <dir>Z:/usr/share/fonts</dir>
  <dir>Z:/usr/local/share/fonts</dir>
  <include ignore_missing=\"yes\">Z:/etc/fonts/conf.d</include>
  <cachedir>Z:${CMAKE_BINARY_DIR}/fontconfig-cache</cachedir>
</fontconfig>
")
