# Builds the game without its window half (SIREN_WINDOW=OFF, only the siren target) and checks
# the binary links no SDL, says it has no window where one would open, and plays headless.
#   -DSOURCE=<source dir> -DWORK=<build dir of its own> -DCXX=<compiler> -DJOBS=N [-DWERROR=ON]
# The build dir is kept between runs, so a second run only rebuilds what changed.
macro(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
endmacro()

# No optimiser and no debug information: this build is only compiled, linked and run briefly.
run("configure" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -DCMAKE_CXX_COMPILER=${CXX}
  -DCMAKE_BUILD_TYPE=Headless -DCMAKE_CXX_FLAGS_HEADLESS=-O0 -DSIREN_WINDOW=OFF
  -DSIREN_BUILD_TESTS=OFF -DSIREN_BUILD_BENCH=OFF -DSIREN_WERROR=${WERROR})
run("build" ${CMAKE_COMMAND} --build ${WORK} --target siren --parallel ${JOBS})

set(siren ${WORK}/siren)
run("ldd" ldd ${siren})
if(out MATCHES "libSDL|libGL|libepoxy")
  message(FATAL_ERROR "the headless-only binary links the window's libraries:\n${out}")
endif()

file(WRITE ${WORK}/brief.scn "frames 3\nexpect scene Splash\n")
# With a display a window would be asked for: the binary says why it plays headless instead.
set(ENV{DISPLAY} :0)
run("a scripted run" ${siren} --script ${WORK}/brief.scn --data-dir ${WORK}/data)
if(NOT out MATCHES "this build has no window" OR NOT out MATCHES "scenario passed: 1 expectations")
  message(FATAL_ERROR "expected the no-window notice and a headless run, got:\n${out}")
endif()
execute_process(COMMAND ${siren} --screenshot ${WORK}/shot.png RESULT_VARIABLE rc ERROR_VARIABLE out)
if(NOT rc EQUAL 2 OR NOT out MATCHES "this build has no window: --screenshot needs one")
  message(FATAL_ERROR "--screenshot without a window should exit 2 saying why; exited ${rc}:\n${out}")
endif()
