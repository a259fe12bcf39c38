# Installs the build into a temporary prefix, moves the prefix, and runs the moved game briefly:
# it must read the config.json and the screens' layouts that came with it, not the source tree's.
#   -DBUILD=<build dir>
# The scratch folder is outside the build tree: a binary inside it reads the source tree first.
set(tmp /tmp)
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(tmp $ENV{TMPDIR})
endif()
string(RANDOM LENGTH 12 tag)
set(WORK ${tmp}/siren-install-${tag})
file(MAKE_DIRECTORY ${WORK})
file(REAL_PATH ${WORK} WORK)  # the game names its config by the real path of its binary

macro(fail text)
  file(REMOVE_RECURSE ${WORK})
  message(FATAL_ERROR "${text}")
endmacro()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  fail("install failed (${rc}):\n${out}")
endif()
file(RENAME ${WORK}/prefix ${WORK}/moved)

# The same binary unpacked as a plain folder with its data beside it.
file(MAKE_DIRECTORY ${WORK}/folder/data)
file(COPY ${WORK}/moved/bin/siren DESTINATION ${WORK}/folder)
file(COPY ${WORK}/moved/share/siren-city/config.json ${WORK}/moved/share/siren-city/ui
  DESTINATION ${WORK}/folder/data)

file(WRITE ${WORK}/brief.scn "frames 3\nexpect scene Splash\n")

function(expect_config exe want)
  execute_process(COMMAND ${exe} --headless --script ${WORK}/brief.scn --data-dir ${WORK}/data
      --log ${WORK}/run.log
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    fail("${exe} exited ${rc}:\n${out}")
  endif()
  file(STRINGS ${WORK}/run.log lines REGEX "^config")
  if(NOT lines STREQUAL "config: ${want}")
    fail("${exe} should read ${want}; its log says: ${lines}")
  endif()
  # The screens' layouts came with the config: no screen is missing its file.
  file(STRINGS ${WORK}/run.log errors REGEX "^error: layout")
  if(errors)
    fail("${exe} did not find the screens' layouts beside ${want}: ${errors}")
  endif()
  execute_process(COMMAND ${exe} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  string(FIND "${help}" "(default: ${want})" at)
  if(NOT rc EQUAL 0 OR at EQUAL -1)
    fail("${exe} --help should name ${want} as the default config:\n${help}")
  endif()
  file(REMOVE ${WORK}/run.log)
endfunction()

expect_config(${WORK}/moved/bin/siren ${WORK}/moved/share/siren-city/config.json)
expect_config(${WORK}/folder/siren ${WORK}/folder/data/config.json)
file(REMOVE_RECURSE ${WORK})
