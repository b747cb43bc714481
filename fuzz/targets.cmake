# The fuzz targets, NAME_fuzz.cpp each, and the layer library each one needs. Included by
# fuzz/CMakeLists.txt (the libFuzzer programs) and by fuzz/replay.cmake (the suite's replays).
set(ORALIX_FUZZ_TARGETS registry_file reg_import cmd_line settings key_script voice_index translator script_loader wave_file prosody pho_input)
list(APPEND ORALIX_FUZZ_TARGETS base64)
list(APPEND ORALIX_FUZZ_TARGETS picture)
set(ORALIX_FUZZ_LAYER_registry_file winshim)
set(ORALIX_FUZZ_LAYER_reg_import winshim)
set(ORALIX_FUZZ_LAYER_cmd_line winshim)
set(ORALIX_FUZZ_LAYER_settings console)
set(ORALIX_FUZZ_LAYER_key_script platform)
set(ORALIX_FUZZ_LAYER_voice_index synth)
set(ORALIX_FUZZ_LAYER_translator synth)
set(ORALIX_FUZZ_LAYER_script_loader app)
set(ORALIX_FUZZ_LAYER_wave_file base)
set(ORALIX_FUZZ_LAYER_prosody frontend)
set(ORALIX_FUZZ_LAYER_pho_input psola)
set(ORALIX_FUZZ_LAYER_base64 base)
set(ORALIX_FUZZ_LAYER_picture console)

# oralix_fuzz_program(PROGRAM TARGET EXTRA_SOURCES...) builds the program PROGRAM of the target's
# source and the extra sources, against its layer, seeing the source root like the tests do.
function(oralix_fuzz_program program target)
  add_executable(${program} ${CMAKE_SOURCE_DIR}/fuzz/${target}_fuzz.cpp ${ARGN})
  target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${program} PRIVATE oralix_${ORALIX_FUZZ_LAYER_${target}})
  target_compile_definitions(${program} PRIVATE ORALIX_FUZZ_VOICE_DIR="${CMAKE_SOURCE_DIR}/data/oxhome/som/difones")
endfunction()
