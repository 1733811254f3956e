# Builds the generators of the demo game's media and runs them, so that the
# build tree holds demo/project/ with every picture, piece of music and sound.
set(KELVAST_DEMO_PROJECT ${CMAKE_BINARY_DIR}/demo/project)
set(KELVAST_DEMO_GENERATED ${CMAKE_BINARY_DIR}/demo/generated)
set(demo_gen_dir ${CMAKE_CURRENT_SOURCE_DIR}/generators)

file(GLOB demo_common_sources CONFIGURE_DEPENDS ${demo_gen_dir}/common/*.cpp)
add_library(kelvast_demo_common STATIC ${demo_common_sources})
target_include_directories(kelvast_demo_common PUBLIC ${demo_gen_dir})
target_link_libraries(kelvast_demo_common PUBLIC PNG::PNG)

set(demo_stamps "")
# kelvast_demo_generator(NAME FOLDER): builds every source of generators/FOLDER
# into kelvast-demo-NAME and runs it whenever it changes.
function(kelvast_demo_generator name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${demo_gen_dir}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(kelvast-demo-${name} ${sources})
  target_link_libraries(kelvast-demo-${name} PRIVATE kelvast_demo_common nlohmann_json::nlohmann_json)
  set(stamp ${CMAKE_BINARY_DIR}/demo/stamps/${name}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND kelvast-demo-${name} ${KELVAST_DEMO_PROJECT} ${KELVAST_DEMO_GENERATED}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS kelvast-demo-${name}
    COMMENT "Generating the demo game's ${name}"
    VERBATIM)
  set(demo_stamps ${demo_stamps} ${stamp} PARENT_SCOPE)
endfunction()

kelvast_demo_generator(pictures pictures)
kelvast_demo_generator(music music)
kelvast_demo_generator(sounds sound)

add_custom_target(kelvast_demo_media ALL DEPENDS ${demo_stamps})

# The game itself: kelvast-demo-game turns demo/game/ (the database, the map tree and the
# maps as text layouts with their events) into the data tool's JSON, with the chipset
# tables the pictures tool wrote; kelvast-tool builds the project's data files from it.
set(demo_game_dir ${CMAKE_CURRENT_SOURCE_DIR}/game)
file(GLOB demo_game_sources CONFIGURE_DEPENDS ${demo_gen_dir}/game/*.cpp)
file(GLOB demo_game_json CONFIGURE_DEPENDS ${demo_game_dir}/*.json ${demo_game_dir}/*.ini)
add_executable(kelvast-demo-game ${demo_game_sources})
target_link_libraries(kelvast-demo-game PRIVATE kelvast_demo_common nlohmann_json::nlohmann_json PNG::PNG)
set(demo_game_stamp ${CMAKE_BINARY_DIR}/demo/stamps/game.stamp)
add_custom_command(
  OUTPUT ${demo_game_stamp}
  COMMAND kelvast-demo-game ${demo_game_dir} ${KELVAST_DEMO_GENERATED} ${KELVAST_DEMO_PROJECT}
  COMMAND kelvast-tool build-project ${KELVAST_DEMO_GENERATED}/source ${KELVAST_DEMO_PROJECT}
  COMMAND ${CMAKE_COMMAND} -E copy ${demo_game_dir}/Kelvast.ini ${KELVAST_DEMO_PROJECT}/Kelvast.ini
  COMMAND ${CMAKE_COMMAND} -E touch ${demo_game_stamp}
  DEPENDS kelvast-demo-game kelvast-tool ${demo_stamps} ${demo_game_json}
  COMMENT "Building the demo game's data files"
  VERBATIM)
add_custom_target(kelvast_demo ALL DEPENDS ${demo_game_stamp})

# The demo tests read what the generators wrote through the player's own decoders and
# readers, and run the player on the built game through the scenario harness.
if(TARGET test_demo)
  target_sources(test_demo PRIVATE ${PROJECT_SOURCE_DIR}/tests/scenario/Scenario.cpp)
  add_dependencies(test_demo kelvast_demo)
endif()
