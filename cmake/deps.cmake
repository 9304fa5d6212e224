# Every third-party library, found once and exposed as an imported target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(GTest REQUIRED)
find_package(date REQUIRED)

# GLib gives Unicode letter case for names compared without regard to it
# (window titles, executable names, character names); it comes with Pango,
# which the program needs for its drawing anyway.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET GLOBAL glib-2.0)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(TESSERACT REQUIRED IMPORTED_TARGET tesseract)
pkg_check_modules(LEPT REQUIRED IMPORTED_TARGET lept)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(PANGOFT2 REQUIRED IMPORTED_TARGET pangoft2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

if(BD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The x11 backend of the platform: Xlib with its extensions, and PulseAudio.
if(NOT WIN32)
  pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xext xcomposite xdamage xfixes xrandr)
  pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse-simple)
endif()
