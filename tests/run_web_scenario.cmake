# Runs one scenario twice, natively and through the web build's node runner, each with a fresh
# data folder at the same path, and passes when both pass with the same output and the same log.
#   -DSIREN=native binary -DNODE=node -DRUNNER=node/siren.js -DSCRIPT=file.scn -DWORK=folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/scenario_args.cmake)

foreach(side native web)
  file(REMOVE_RECURSE ${WORK}/data)
  file(MAKE_DIRECTORY ${WORK}/data)
  if(side STREQUAL "native")
    set(cmd ${SIREN})
  else()
    set(cmd ${NODE} ${RUNNER})
  endif()
  execute_process(COMMAND ${cmd} --headless --script ${SCRIPT} --data-dir ${WORK}/data
      --log ${WORK}/${side}.log ${extra}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc_${side} OUTPUT_VARIABLE out_${side}
    ERROR_VARIABLE err_${side})
  file(WRITE ${WORK}/${side}.out "${out_${side}}")
  file(COPY ${WORK}/data/ DESTINATION ${WORK}/${side}-data)
endforeach()

if(NOT rc_web EQUAL rc_native)
  message(FATAL_ERROR "the web runner exited ${rc_web}, the native binary ${rc_native}\n"
    "web stderr:\n${err_web}\nweb stdout:\n${out_web}")
endif()
if(NOT rc_native EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} exited ${rc_native} on both\n${out_native}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/native.out ${WORK}/web.out RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  execute_process(COMMAND diff ${WORK}/native.out ${WORK}/web.out OUTPUT_VARIABLE d)
  message(FATAL_ERROR "the runner's output differs (< native, > web):\n${d}")
endif()

# The logs are the same, line for line, unless the physics took a different turn: the C
# libraries' sin, cos, atan2 and the like round differently in their last bit (glibc natively,
# musl on the web), and a long chase can end a few frames apart. Then both must still have
# logged the same lines, only not as often or at the same frames; an error line, a missing
# event or a line only one side knows fails.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/native.log ${WORK}/web.log RESULT_VARIABLE same)
if(same EQUAL 0)
  message(STATUS "logs identical")
  return()
endif()
foreach(side native web)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C sort -u ${WORK}/${side}.log
    OUTPUT_FILE ${WORK}/${side}.lines)
endforeach()
execute_process(COMMAND diff ${WORK}/native.log ${WORK}/web.log OUTPUT_VARIABLE d)
string(REGEX MATCH "^[0-9]+" first "${d}")
execute_process(COMMAND diff ${WORK}/native.lines ${WORK}/web.lines RESULT_VARIABLE same OUTPUT_VARIABLE lines)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the logs differ, and not only in timing: lines only one side logged "
    "(< native, > web):\n${lines}")
endif()
math(EXPR first "${first} - 1")
message(STATUS "logs identical for ${first} lines, then the same lines at other frames")
