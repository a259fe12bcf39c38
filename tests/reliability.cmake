# The reliability tools, run short here: the monkey, the fuzz targets over their corpora and the
# kill test. scripts/soak and scripts/fuzz run them long (see the README).

# The monkey's own tests run the real binary too.
if(TARGET test_reliability)
  add_dependencies(test_reliability siren)
  target_compile_definitions(test_reliability PRIVATE SIREN_BINARY="$<TARGET_FILE:siren>")
endif()

# 20,000 monkey events over four seeds, each run a test of its own so that they run side by side.
foreach(seed 1 2 3 4)
  add_test(NAME monkey.seed${seed}
    COMMAND ${CMAKE_COMMAND} -DSIREN=$<TARGET_FILE:siren> -DEVENTS=5000 -DSEED=${seed}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/reliability/run_monkey.cmake)
  set_tests_properties(monkey.seed${seed} PROPERTIES LABELS reliability TIMEOUT 600)
endforeach()
