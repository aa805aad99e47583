# Shared build settings and the small functions every module uses, so module CMakeLists stay short.

add_library(quarn_build_flags INTERFACE)
# Position-independent code would otherwise stop the compiler inlining calls within a library.
target_compile_options(quarn_build_flags INTERFACE -Wall -Wextra -Wno-unused-parameter -fno-semantic-interposition)
target_include_directories(quarn_build_flags INTERFACE ${PROJECT_SOURCE_DIR})
option(QUARN_TSAN "Build with ThreadSanitizer (the tsan preset; not together with QUARN_SANITIZE)" OFF)
if(QUARN_TSAN)
  target_compile_options(quarn_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quarn_build_flags INTERFACE -fsanitize=thread)
endif()
if(QUARN_SANITIZE)
  target_compile_options(quarn_build_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(quarn_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(QUARN_BUILD_FUZZ)
  # Coverage for libFuzzer in every library; only the fuzz targets link libFuzzer's main. clang 14 cannot
  # assemble some files with both coverage and its function-type check, so that one check is left out.
  target_compile_options(quarn_build_flags INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

# quarn_add_library(<name> SOURCES ... DEPS ...): a static runtime or layer library. Every one is installed and
# exported (cmake/QuarnPackage.cmake): its name goes into the global property QUARN_EXPORT_TARGETS.
function(quarn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # The build's own flags and source-tree include path stay out of the installed targets.
  target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:quarn_build_flags> ${ARG_DEPS})
  quarn_export_library(${name})
endfunction()

# quarn_module(<name> DESCRIPTOR <function> SOURCES ... DEPS ...): the library of a runtime or layer module.
# DESCRIPTOR is the qualified name of the function that returns the module's descriptor (defined in the
# module's <Area>Module.cpp, see runtime/core/Module.h); the build records it in QUARN_MODULE_DESCRIPTORS, from
# which tests/support generates the catalogue of every module the build makes.
function(quarn_module name)
  cmake_parse_arguments(ARG "" "DESCRIPTOR" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_DESCRIPTOR MATCHES "^quarn(::[A-Za-z_][A-Za-z0-9_]*)+$")
    message(FATAL_ERROR "quarn_module(${name}): DESCRIPTOR must name the descriptor function, like "
                        "quarn::layerUiScrollModule (got \"${ARG_DESCRIPTOR}\")")
  endif()
  quarn_add_library(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY QUARN_MODULE_DESCRIPTORS ${ARG_DESCRIPTOR})
  set_property(GLOBAL APPEND PROPERTY QUARN_MODULE_TARGETS ${name})
endfunction()

# quarn_add_test(<name> SOURCES ... DEPS ... [ENV NAME=VALUE]): one GoogleTest program; each case becomes a CTest test.
function(quarn_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quarn_build_flags ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  # WORKING_DIRECTORY is a keyword of its own: inside PROPERTIES it would end the property list.
  set(props)
  # One variable: test discovery would split a list of several.
  if(ARG_ENV)
    set(props PROPERTIES ENVIRONMENT "${ARG_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ${props}
                       DISCOVERY_MODE PRE_TEST)
endfunction()

# quarn_add_bench(<name> SOURCES ... DEPS ...): a Google Benchmark program; `--quick` keeps it under a minute.
function(quarn_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quarn_build_flags ${ARG_DEPS} benchmark::benchmark quarn_bench_support)
endfunction()

# Adds every immediate subdirectory of `dir` that has a CMakeLists.txt, so a new module needs no edit here.
function(quarn_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Fails the configure step when any target links a quarn_* name or a Namespace::name that is no target: CMake
# would otherwise turn a misspelt name into a plain -l flag that only the linker trips over, much later.
function(quarn_check_link_targets)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      set(items "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(linked ${target} LINK_LIBRARIES)
        if(linked)
          list(APPEND items ${linked})
        endif()
      endif()
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND items ${interface})
      endif()
      foreach(item ${items})
        string(REGEX MATCHALL "(quarn_[A-Za-z0-9_]+|[A-Za-z_][A-Za-z0-9_]*::[A-Za-z0-9_:]+)" names "${item}")
        foreach(wanted ${names})
          if(NOT TARGET ${wanted})
            message(SEND_ERROR "${target} (in ${dir}) links ${wanted}, which is no target of this build")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endwhile()
endfunction()

# quarn_add_jar(<target> <jar file> <java sources...>): compiles the sources with javac into one jar, built by
# default.
function(quarn_add_jar target jar)
  set(classes ${CMAKE_CURRENT_BINARY_DIR}/${target}_classes)
  get_filename_component(jar_dir ${jar} DIRECTORY)
  add_custom_command(OUTPUT ${jar}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${classes} ${jar_dir}
    COMMAND ${Java_JAVAC_EXECUTABLE} --release 17 -nowarn -d ${classes} ${ARGN}
    COMMAND ${Java_JAR_EXECUTABLE} cf ${jar} -C ${classes} .
    DEPENDS ${ARGN}
    COMMENT "Compiling ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${jar})
endfunction()
