# Runs one scenario with a fresh data dir; the scenario's first line may carry "# args: ..." extras.
# A line "# next run: [args]" ends the first run's part (which must end it with quit) and begins a
# second run of the game on the same data dir, from the lines after it, with those args: what the
# first run saved is what the second one starts from. The second run's file keeps the lines where
# they are in the scenario, so a failure's line number points into the scenario itself.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/scenario_args.cmake)

file(READ ${SCRIPT} text)
string(FIND "${text}" "\n# next run:" split)
set(next_script "")
if(split GREATER -1)
  string(SUBSTRING "${text}" 0 ${split} first_part)
  if(NOT first_part MATCHES "(^|\n)quit[ \t]*(\n|$)")
    message(FATAL_ERROR "scenario ${SCRIPT}: the part before \"# next run:\" must end its run with quit")
  endif()
  math(EXPR rest "${split} + 1")
  string(SUBSTRING "${text}" ${rest} -1 second_part)
  string(REGEX MATCH "^# next run:([^\n]*)" header "${second_part}")
  separate_arguments(next_extra UNIX_COMMAND "${CMAKE_MATCH_1}")
  # One newline per line before the "# next run:" line keeps the line numbers.
  string(REGEX REPLACE "[^\n]" "" newlines "${first_part}")
  set(next_script ${WORK}.next-run.scn)
  file(WRITE ${next_script} "${newlines}\n${second_part}")
endif()

execute_process(COMMAND ${SIREN} --headless --script ${SCRIPT} --data-dir ${WORK} ${extra}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} exited ${rc}")
endif()
if(next_script)
  execute_process(COMMAND ${SIREN} --headless --script ${next_script} --data-dir ${WORK} ${next_extra}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scenario ${SCRIPT}, its next run (${next_script}) exited ${rc}")
  endif()
endif()
