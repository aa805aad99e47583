# Shared build settings and the small functions every module uses, so module CMakeLists stay short.

add_library(quarn_build_flags INTERFACE)
# Position-independent code would otherwise stop the compiler inlining calls within a library.
target_compile_options(quarn_build_flags INTERFACE -Wall -Wextra -Wno-unused-parameter -fno-semantic-interposition)
target_include_directories(quarn_build_flags INTERFACE ${PROJECT_SOURCE_DIR})
if(QUARN_SANITIZE)
  target_compile_options(quarn_build_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                         -fno-sanitize-recover=undefined)
  target_link_options(quarn_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# quarn_add_library(<name> SOURCES ... DEPS ...): a static runtime or layer library.
function(quarn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC quarn_build_flags ${ARG_DEPS})
endfunction()

# quarn_add_test(<name> SOURCES ... DEPS ... [ENV ...]): one GoogleTest program; each case becomes a CTest test.
function(quarn_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE quarn_build_flags ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  set(props WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(ARG_ENV)
    list(APPEND props ENVIRONMENT "${ARG_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props}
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
    # QUARN_SKIP_DIRS lets one build leave out folders that are mid-change (names relative to the source root).
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir}/${child})
    if(rel IN_LIST QUARN_SKIP_DIRS)
      continue()
    endif()
    if(IS_DIRECTORY ${dir}/${child} AND EXISTS ${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()
