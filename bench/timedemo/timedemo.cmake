# The time-demos' games: each folder here with a MapTree.json is a small game in the data
# tool's JSON; the build turns it into a project folder build/<tree>/bench/timedemo/<name>/
# with the shared pictures of media/. scripts/timedemo plays them with --bench.
set(timedemo_source ${CMAKE_CURRENT_LIST_DIR})
set(timedemo_binary ${CMAKE_BINARY_DIR}/bench/timedemo)
file(GLOB_RECURSE timedemo_media CONFIGURE_DEPENDS ${timedemo_source}/media/*)
file(GLOB timedemo_folders LIST_DIRECTORIES true ${timedemo_source}/*)
set(timedemo_stamps "")
foreach(folder ${timedemo_folders})
  if(NOT EXISTS ${folder}/MapTree.json)
    continue()
  endif()
  get_filename_component(name ${folder} NAME)
  set(project ${timedemo_binary}/${name})
  set(stamp ${timedemo_binary}/stamps/${name}.stamp)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.json ${folder}/Kelvast.ini)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${project}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${project}
    COMMAND kelvast-tool build-project ${folder} ${project}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${timedemo_source}/media ${project}
    COMMAND ${CMAKE_COMMAND} -E copy ${folder}/Kelvast.ini ${project}/Kelvast.ini
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS kelvast-tool ${sources} ${timedemo_media}
    COMMENT "Building the time-demo game ${name}"
    VERBATIM)
  list(APPEND timedemo_stamps ${stamp})
endforeach()
add_custom_target(kelvast_timedemos ALL DEPENDS ${timedemo_stamps})
