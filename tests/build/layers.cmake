# The layers of src/ are enforced by the build (CMakeLists.txt, siren_library): each probe is
# compiled in the place of one library, with exactly what that library sees. The refused ones
# must fail on the include named, the allowed one must build.
function(siren_layer_probe name library expect)
  add_library(layer_probe_${name} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_SOURCE_DIR}/build/layer_probes/${name}.cpp)
  target_link_libraries(layer_probe_${name} PRIVATE ${library})
  add_test(NAME build.layers.${name}
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target layer_probe_${name})
  set_tests_properties(build.layers.${name} PROPERTIES LABELS build RESOURCE_LOCK build_tree TIMEOUT 300)
  if(expect STREQUAL "refused")
    # Only the missing include counts as a refusal, not any failure of the build.
    set_tests_properties(build.layers.${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${ARGN}(: No such file or directory|' file not found)")
  endif()
endfunction()

siren_layer_probe(physics_sees_ui engine_physics refused "platform/ui/button\\.h")
siren_layer_probe(engine_sees_game engine_core refused "state/SavedKeys\\.h")
siren_layer_probe(modeller_sees_vehicle engine_modeller refused "platform/vehicle/vehicle\\.h")
siren_layer_probe(controls_sees_touch engine_controls refused "platform/touch/touch_input\\.h")
siren_layer_probe(ads_sees_results game_ads refused "results/level_end\\.h")
siren_layer_probe(vehicle_sees_touch engine_vehicle refused "platform/touch/touch_input\\.h")
siren_layer_probe(vehicle_sees_its_layers engine_vehicle allowed)
siren_layer_probe(gameplay_sees_its_layers game_gameplay allowed)

# What the include roots cannot refuse: the game's words in the engine's code, and an include of
# the game that a folder linked by mistake would let through.
add_test(NAME build.layers.engine_knows_no_game
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src/platform -P ${CMAKE_CURRENT_SOURCE_DIR}/build/engine_words.cmake)
set_tests_properties(build.layers.engine_knows_no_game PROPERTIES LABELS build)
