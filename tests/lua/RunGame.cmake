# Runs quarn-player on a fresh copy of a game directory and checks its exit code and output.
#   cmake -DPLAYER=... -DGAME=<dir> -DWORK=<dir> [-DARGS=a;b] -DEXPECT_CODE=N
#         [-DEXPECT_OUTPUT=<regex>;...] [-DFORBID_OUTPUT=<regex>] [-DMARKER=ON] -P RunGame.cmake
# The copy keeps the source tree clean: the player works in the game directory and may write or delete there.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
get_filename_component(parent "${WORK}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
file(COPY "${GAME}/" DESTINATION "${WORK}")
if(MARKER)
  file(WRITE "${WORK}/write/starter/marker.txt" "deleted on Windows only\n")
endif()
string(REPLACE "{work}" "${WORK}" args "${ARGS}")
execute_process(COMMAND "${PLAYER}" run "${WORK}" ${args}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
set(text "${out}${err}")
if(NOT "${code}" STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "quarn-player exited with ${code}, expected ${EXPECT_CODE}. Output:\n${text}")
endif()
foreach(pattern IN LISTS EXPECT_OUTPUT)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "the output lacks \"${pattern}\". Output:\n${text}")
  endif()
endforeach()
if(FORBID_OUTPUT AND text MATCHES "${FORBID_OUTPUT}")
  message(FATAL_ERROR "the output has \"${FORBID_OUTPUT}\". Output:\n${text}")
endif()
message(STATUS "exit code ${code} as expected")
