# Runs a game in the player's window under a virtual X server of its own (with-xvfb) and checks the window against headless
# runs of the same game, pixel for pixel.
#   cmake -DPLAYER=... -DDRIVER=... -DGAME=<dir> -DWORK=<dir> -DTIME=<game seconds> [-DARGS=a;b]
#         [-DEVENTS=<file>] [-DXTEST=ON] [-DSCALED=ON] -P RunWindow.cmake
# Without EVENTS: what the window shows at TIME is the headless screenshot at TIME (with SCALED, the screenshot
# scaled down to the window).
# With EVENTS: the driver pushes EVENTS into the window while the window records its input; the recording,
# replayed headless with --input, gives the picture the window showed at TIME, and a run without it does not.
# With XTEST, the driver sends what it can through the X server instead (see WindowDriver.cpp).
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
foreach(copy window headless)
  file(COPY "${GAME}/" DESTINATION "${WORK}/${copy}")
endforeach()
# Sound goes to SDL's file driver: the window's audio device is opened and fed as on a desktop.
set(ENV{SDL_AUDIODRIVER} disk)
set(ENV{SDL_DISKAUDIOFILE} "${WORK}/sound.raw")
# libdbus, which SDL uses for the desktop's input methods, keeps one allocation for the life of the process.
set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/sdl-leaks.supp")

function(run what expect_code)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT "${code}" STREQUAL "${expect_code}")
    message(FATAL_ERROR "${what} exited with ${code}, expected ${expect_code}:\n${out}${err}")
  endif()
  set(output "${out}${err}" PARENT_SCOPE)
endfunction()

function(compare a b expect_code)
  run("comparing ${a} with ${b}" ${expect_code} "${DRIVER}" compare "${a}" "${b}")
  message(STATUS "${a} vs ${b}: ${output}")
endfunction()

set(xvfb "${CMAKE_CURRENT_LIST_DIR}/with-xvfb")
if(NOT EVENTS)
  run("the window run" 0 ${xvfb} "${PLAYER}" run "${WORK}/window" --window
      --window-screenshot ${TIME}:${WORK}/window.png ${ARGS})
  if(NOT output MATCHES "video driver x11, sound SDL audio \\(disk\\)")
    message(FATAL_ERROR "the window did not open on X11 with SDL's sound:\n${output}")
  endif()
  run("the headless run" 0 "${PLAYER}" run "${WORK}/headless" --screenshot ${TIME}:${WORK}/headless.png ${ARGS})
  if(SCALED)
    run("comparing the scaled window" 0 "${DRIVER}" compare-scaled "${WORK}/window.png" "${WORK}/headless.png")
    message(STATUS "${output}")
  else()
    compare("${WORK}/window.png" "${WORK}/headless.png" 0)
  endif()
  return()
endif()

set(recording "${WORK}/recorded.input")
set(through_x "")
if(XTEST)
  set(through_x --xtest)
endif()
run("the recorded window run" 0 ${xvfb} "${DRIVER}" ${through_x} --events "${EVENTS}" run "${WORK}/window" --window
    --record-input "${recording}" --window-screenshot ${TIME}:${WORK}/window.png ${ARGS})
file(READ "${recording}" recorded)
foreach(command move down up scroll touch text key)
  if(NOT recorded MATCHES "\n[0-9.]+ ${command} ")
    message(FATAL_ERROR "the recording has no '${command}' line:\n${recorded}")
  endif()
endforeach()
if(NOT recorded MATCHES "--frames ([0-9]+)")
  message(FATAL_ERROR "the recording does not say how many frames ran:\n${recorded}")
endif()
set(frames ${CMAKE_MATCH_1})
run("the replay" 0 "${PLAYER}" run "${WORK}/headless" --input "${recording}" --frames ${frames} --strict
    --screenshot ${TIME}:${WORK}/replay.png ${ARGS})
compare("${WORK}/window.png" "${WORK}/replay.png" 0)
# The input made a difference: without it the picture is another.
run("the run without input" 0 "${PLAYER}" run "${WORK}/headless" --frames ${frames}
    --screenshot ${TIME}:${WORK}/no-input.png ${ARGS})
compare("${WORK}/window.png" "${WORK}/no-input.png" 1)
