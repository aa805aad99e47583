# The CMake package for C++ developers who embed Quarn in their own engine build. `cmake --install <build>`
# puts the headers (include/quarn, laid out as in the source tree), every runtime and layer library, liblbind
# and quarn-player in place, with exported targets; `find_package(Quarn)` then gives Quarn::runtime (every
# runtime library), Quarn::layer (the whole layer), Quarn::lbind, Quarn::player and one target per library
# (Quarn::rt_ui for quarn_rt_ui, Quarn::layer_ui_scroll, ...). tests/package/consumer builds against it.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUARN_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quarn)
set(QUARN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quarn)

# Called for every library quarn_add_library makes: names it Quarn::<name without quarn_> in and out of the
# build and adds it to QUARN_EXPORT_TARGETS. Test and benchmark helpers stay out of the package.
function(quarn_export_library name)
  if(name MATCHES "^quarn_(test|bench)_")
    return()
  endif()
  string(REGEX REPLACE "^quarn_" "" exported ${name})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${exported})
  target_include_directories(${name} INTERFACE $<INSTALL_INTERFACE:${QUARN_INSTALL_INCLUDEDIR}>)
  if(QUARN_SANITIZE)
    # The installed libraries of a sanitizer build need the sanitizer runtimes in the program they go into.
    target_link_options(${name} INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined>)
  endif()
  add_library(Quarn::${exported} ALIAS ${name})
  set_property(GLOBAL APPEND PROPERTY QUARN_EXPORT_TARGETS ${name})
endfunction()

# Installs everything above; called once, after every library, lbind and the player are defined.
function(quarn_install_package)
  get_property(libraries GLOBAL PROPERTY QUARN_EXPORT_TARGETS)
  set(runtime_libraries ${libraries})
  list(FILTER runtime_libraries INCLUDE REGEX "^quarn_rt_")
  # The desktop window stays apart: a program embedding the runtime does not get SDL unless it asks for it.
  list(FILTER runtime_libraries EXCLUDE REGEX "^quarn_rt_desktop$")
  add_library(quarn_runtime INTERFACE)
  target_link_libraries(quarn_runtime INTERFACE ${runtime_libraries})
  set_target_properties(quarn_runtime PROPERTIES EXPORT_NAME runtime)
  add_library(Quarn::runtime ALIAS quarn_runtime)

  set_target_properties(lbind PROPERTIES EXPORT_NAME lbind)
  set_target_properties(quarn-player PROPERTIES EXPORT_NAME player)

  install(TARGETS ${libraries} quarn_runtime lbind quarn-player EXPORT QuarnTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(EXPORT QuarnTargets NAMESPACE Quarn:: DESTINATION ${QUARN_INSTALL_CMAKEDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime ${PROJECT_SOURCE_DIR}/layer ${PROJECT_SOURCE_DIR}/lbind
          DESTINATION ${QUARN_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")

  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/QuarnConfig.cmake.in
                                ${PROJECT_BINARY_DIR}/package/QuarnConfig.cmake
                                INSTALL_DESTINATION ${QUARN_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/QuarnConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/package/QuarnConfig.cmake ${PROJECT_BINARY_DIR}/package/QuarnConfigVersion.cmake
          DESTINATION ${QUARN_INSTALL_CMAKEDIR})
endfunction()
