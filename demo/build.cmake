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

# The media tests read what the generators wrote, through the player's own
# image decoders; they need only the data and graphics layers, so they build
# and run while the game layers are still growing.
if(TARGET test_demo)
  set_property(TARGET test_demo PROPERTY LINK_LIBRARIES kelvast_graphics GTest::gtest GTest::gtest_main)
  add_dependencies(test_demo kelvast_demo_media)
endif()
