# The scenarios that differ only in a few values, generated from one template each into the
# build tree: career_level_NN, open_world_mission_N, the speed calls left alone or accepted
# with the car placed near their start, and level_end_after_pause_*. Appends the generated files to `scenarios`. Fields are
# separated by "|".

set(template_dir ${CMAKE_CURRENT_LIST_DIR}/templates)
set(generated_dir ${CMAKE_CURRENT_BINARY_DIR}/scenarios)

# level (two digits) | level | the level's mission text
set(career_levels
  "01|1|Chase the ambulance and save the doctor"
  "02|2|Gangster is in the Vehicle. Hit the Vehicle As soon as possible"
  "03|3|Stop the car with in give time "
  "04|4|Vehicle is going out of city stop the vehicle as soon as possible"
  "05|5|Car is hijacked. hit the car and stop it"
  "06|6|Girl is kidnapped. chase the car and save the gorl"
  "07|7|Gangster is in the Vehicle. Hit the Vehicle and arrest them"
  "08|8|Gangster has stolen gold from the stop. Hit the stop it"
  "09|9|Vehicle has hit the old man. chase the vehicle and arrest driver"
  "10|10|Chase the ambulance and save the patient in given time"
)

# mission | seed whose first call it is | title | reward | what the autopilot does
set(open_world_missions
  "1|7|Clear Checkpoint|300|clears the ten rings without touching a cone"
  "2|5|Bank Robbery|350|drives to the bank"
  "4|1|Duger Driver|350|rams the drugged driver four times"
  "5|3|Raod Accident|400|drives to the crash"
  "6|18|Low Fuel|450|drives to the fuel station"
  "7|10|Clear Checkpoint|380|clears the ten rings without touching a cone"
  "9|4|Save Old Woman|220|drives to the old woman"
)

# mission | seed | reward | speed | a speed the car is past while still short of it
# | seconds to that moment after the call shows | seconds on to the completion begun
# | its clock | seconds after the 30 s check until the clock has run out and the failure shows
set(speed_calls
  "3|16|250|220|219|30.2|2.6|120|107"
  "8|8|300|235|230|35.0|2.2|140|132"
)

# mission | seed | metres short of the call's start (on the highway straight, facing along it)
# the car stands when the call is accepted, a jump that would read past the call's speed
# | the x it stands at | seconds after the 10 s check until the failure shows
set(speed_calls_placed_near
  "3|16|2.3|-1152.3|127"
  "8|8|1.5|-1151.5|147"
)

# case | what the level end's button does (the header's end) | the lines from its press on,
# separated by " / "
set(level_ends_after_pause
  "menu|Menu button opens the main menu|click GoToMainMenu / frames 2 / expect scene PCMainMenu / expect time-scale 1"
  "next|Next Level button leads on to level 2|click PCLoadNextLevel / expect active PCLoading / wait 5.1 / expect scene PCGamePlay / expect pref SelectLevel 2 / expect time-scale 1"
  "retry|Retry button plays the level again|click PCRestartLevel / expect active PCLoading / wait 5.1 / expect scene PCGamePlay / expect pref SelectLevel 1 / expect time-scale 1"
  "skip|skip reward goes on to the next level|call LevelEndController PCOnRewardedCompleteForSkipLevel / expect active PCLoading / wait 5.1 / expect scene PCGamePlay / expect pref SelectLevel 2"
)

function(siren_generate_scenario template name)
  configure_file(${template_dir}/${template}.scn.in ${generated_dir}/${name}.scn @ONLY)
  set(scenarios ${scenarios} ${generated_dir}/${name}.scn PARENT_SCOPE)
endfunction()

# Sets each name after `row` to the row's next field.
macro(siren_row_fields row)
  string(REPLACE "|" ";" siren_fields "${row}")
  set(siren_field 0)
  foreach(siren_name ${ARGN})
    list(GET siren_fields ${siren_field} ${siren_name})
    math(EXPR siren_field "${siren_field} + 1")
  endforeach()
endmacro()

foreach(row ${career_levels})
  siren_row_fields("${row}" NN LEVEL TEXT)
  siren_generate_scenario(career_level career_level_${NN})
endforeach()

foreach(row ${open_world_missions})
  siren_row_fields("${row}" N SEED TITLE REWARD DOES)
  siren_generate_scenario(open_world_mission open_world_mission_${N})
endforeach()

foreach(row ${speed_calls})
  siren_row_fields("${row}" N SEED REWARD SPEED NEAR UNTIL_NEAR UNTIL_STARTED CLOCK UNTIL_FAILED)
  siren_generate_scenario(open_world_speed_call open_world_mission_${N})
  siren_generate_scenario(open_world_speed_call_left_alone open_world_mission_${N}_left_alone)
endforeach()

foreach(row ${speed_calls_placed_near})
  siren_row_fields("${row}" N SEED SHORT X UNTIL_FAILED)
  siren_generate_scenario(open_world_speed_call_placed_near open_world_mission_${N}_placed_near)
endforeach()

foreach(row ${level_ends_after_pause})
  siren_row_fields("${row}" CASE DOES THEN)
  string(REPLACE " / " "\n" THEN "${THEN}")
  siren_generate_scenario(level_end_after_pause level_end_after_pause_${CASE})
endforeach()
