# Build habits that hold for every target of the project.

# CI turns this on (./quarn passes it when CI=true): a warning in our own code fails the build. Headers of the
# Debian libraries come in through imported targets, whose include folders are system folders, so their
# warnings stay silent and never become errors.
option(QUARN_WERROR "Treat compiler warnings in project code as errors" OFF)
if(QUARN_WERROR)
  add_compile_options(-Werror)
endif()
# GCC 12 reports overlapping copies that cannot happen when optimised code builds a std::string by prepending
# to a temporary ("'" + std::string(name)): a known false positive of that release, fixed in GCC 13.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()

# Test programs compile their sources in batches of a few files (one translation unit per batch). Their cost is
# mostly code generation for GoogleTest's templates and the fixtures' inline functions, which every file would
# otherwise emit again; batching roughly halves the tests' share of a clean build. Libraries stay one unit per
# file, so that each of their sources keeps proving that it includes what it uses.
option(QUARN_BATCH_TESTS "Compile the test programs' sources in batches" ON)
set(QUARN_TEST_BATCH_SIZE 4 CACHE STRING "Sources per batch in the test programs")

# Every target defined in `dir` and below.
function(quarn_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    quarn_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Runs once every folder has been read, so the test programs of all folders are there, however they were made.
function(quarn_batch_test_programs)
  if(NOT QUARN_BUILD_TESTS)
    return()
  endif()
  quarn_targets_in(${PROJECT_SOURCE_DIR}/tests targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUARN_TEST_BATCH_SIZE})
      # A fixture in a file's anonymous namespace looks, to GCC, like one in a header once files are batched.
      target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
  endforeach()
endfunction()
if(QUARN_BATCH_TESTS)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quarn_batch_test_programs)
endif()
