# Build habits that hold for every target of the project.

# CI turns this on (./quarn passes it when CI=true): a warning in our own code fails the build. Headers of the
# Debian libraries come in through imported targets, whose include folders are system folders, so their
# warnings stay silent and never become errors.
option(QUARN_WERROR "Treat compiler warnings in project code as errors" OFF)
if(QUARN_WERROR)
  add_compile_options(-Werror)
endif()
