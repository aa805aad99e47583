# Every library here comes from Debian's packages, installed by ./quarn setup.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
# The desktop window, its input and its sound card (runtime/desktop; only quarn-player links it).
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The window read back from the X server itself, for pictures of what it shows.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
find_package(pugixml REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
# The Java bridge: JNI headers and the JVM library of the JDK the setup script installs, and javac for the
# bridge's own Java classes and the tests' stand-ins for the application's Java side.
if(NOT JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME})
  file(GLOB quarn_jdks /usr/lib/jvm/java-17-openjdk-*)
  if(quarn_jdks)
    list(GET quarn_jdks 0 JAVA_HOME)
  endif()
endif()
find_package(Java 17 COMPONENTS Development)
find_package(JNI COMPONENTS JVM)
# Crash reports: libunwind captures backtraces in the signal handler, libdw symbolises them when a report is read.
pkg_check_modules(LIBDW REQUIRED IMPORTED_TARGET libdw)
if(QUARN_BUILD_TESTS)
  # The window tests send input through the X server as a person would (XTest).
  pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(QUARN_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
# stb is header-only here; its headers live in /usr/include/stb.
set(STB_INCLUDE_DIR /usr/include/stb)
