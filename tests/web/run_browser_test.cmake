# Runs one browser flow: installs the pinned node modules when they are missing (npm ci), then
#   node browser_test.js FLOW SITE OUT
#   -DNODE=node -DDIR=tests/web -DFLOW=name -DSITE=build-web/site -DOUT=folder for screenshots
if(NOT EXISTS ${DIR}/node_modules/playwright-core/package.json)
  find_program(NPM npm REQUIRED)
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${DIR} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm ci in ${DIR} failed (${rc})")
  endif()
endif()
execute_process(COMMAND ${NODE} ${DIR}/browser_test.js ${FLOW} ${SITE} ${OUT} WORKING_DIRECTORY ${DIR}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "browser flow ${FLOW} failed (${rc}); screenshots in ${OUT}")
endif()
