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

# Fuzz targets: the saved-data loader, the configuration loader with the game's typed reads, and
# the scenario reader. With SIREN_FUZZ (clang) they are libFuzzer programs (scripts/fuzz runs them
# long); otherwise each is a plain program that feeds it every file of its corpus once. Either
# way CTest runs each over its corpus in the tree.
set(siren_fuzz_dir ${PROJECT_SOURCE_DIR}/fuzz)
if(SIREN_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SIREN_FUZZ needs clang (CXX=clang++), this is ${CMAKE_CXX_COMPILER_ID}")
  endif()
  # Coverage of the code under test guides the fuzzer.
  foreach(lib engine_core engine_prefs engine_ads_sdk siren_app)
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
endif()
set(fuzz_scenario_corpus ${siren_fuzz_dir}/corpus/scenario ${CMAKE_CURRENT_SOURCE_DIR}/scenarios)
set(fuzz_prefs_corpus ${siren_fuzz_dir}/corpus/prefs)
set(fuzz_config_corpus ${siren_fuzz_dir}/corpus/config ${PROJECT_SOURCE_DIR}/data)
foreach(t prefs config scenario)
  if(SIREN_FUZZ)
    add_executable(fuzz_${t} ${siren_fuzz_dir}/${t}_fuzz.cpp)
    target_compile_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer)
    set(replay -runs=0)
  else()
    add_executable(fuzz_${t} ${siren_fuzz_dir}/${t}_fuzz.cpp ${siren_fuzz_dir}/replay_main.cpp)
    set(replay)
  endif()
  target_link_libraries(fuzz_${t} PRIVATE siren_app)
  add_test(NAME fuzz.${t} COMMAND fuzz_${t} ${replay} ${fuzz_${t}_corpus})
  set_tests_properties(fuzz.${t} PROPERTIES LABELS reliability TIMEOUT 300)
endforeach()

# The kill test: 200 SIGKILLs of a running game in four lanes of 50, each lane a data folder of its own. The game
# pays level rewards (300, 350), mission rewards (220 to 450), 10 a gift box, 500 a rewarded video
# and daily rewards (100 to 1000); prices come from the configuration.
add_executable(kill_test ${CMAKE_CURRENT_SOURCE_DIR}/reliability/tools/kill_test.cpp)
target_link_libraries(kill_test PRIVATE siren_app)  # the game's settings, read as the game declares them
add_dependencies(kill_test siren)
set(siren_kill_pays 10,100,200,220,250,300,350,380,400,450,500,1000)
foreach(lane 1 2 3 4)
  add_test(NAME kill.lane${lane}
    COMMAND kill_test --siren $<TARGET_FILE:siren> --scenario ${CMAKE_CURRENT_SOURCE_DIR}/reliability/kill_coins.scn
            --work ${CMAKE_CURRENT_BINARY_DIR}/kill-data/lane${lane} --kills 50 --rng ${lane}
            --config ${PROJECT_SOURCE_DIR}/data/config.json --pays ${siren_kill_pays})
  set_tests_properties(kill.lane${lane} PROPERTIES LABELS reliability TIMEOUT 600)
endforeach()

# The open-world soak, a quarter of an hour of play here; scripts/soak plays eight hours.
add_executable(open_world_soak ${CMAKE_CURRENT_SOURCE_DIR}/reliability/tools/open_world_soak.cpp)
target_link_libraries(open_world_soak PRIVATE siren_app)
add_test(NAME soak.open_world COMMAND open_world_soak --hours 0.25)
set_tests_properties(soak.open_world PROPERTIES LABELS reliability TIMEOUT 600)
