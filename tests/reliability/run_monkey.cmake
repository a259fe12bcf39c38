# One monkey run: it must end without a stuck screen and have played in the play scene.
execute_process(COMMAND ${SIREN} --headless --monkey ${EVENTS} --seed ${SEED}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the monkey exited ${rc} (seed ${SEED})")
endif()
if(NOT out MATCHES "scenes: [^\n]*PCGamePlay [0-9]+")
  message(FATAL_ERROR "the monkey never reached the play scene (seed ${SEED})")
endif()
