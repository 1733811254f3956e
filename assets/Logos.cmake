# What the program carries: the start-up logos, drawn at build time and compiled in.
add_executable(kelvast-make-logos ${PROJECT_SOURCE_DIR}/assets/make_logos.cpp)
target_link_libraries(kelvast-make-logos PRIVATE kelvast_platform kelvast_graphics kelvast_data ZLIB::ZLIB)
set(logos_source ${CMAKE_BINARY_DIR}/generated/Logos.cpp)
add_custom_command(
  OUTPUT ${logos_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND kelvast-make-logos ${logos_source}
  DEPENDS kelvast-make-logos
  COMMENT "Drawing the start-up logos"
  VERBATIM)
target_sources(kelvast_scenes PRIVATE ${logos_source})
