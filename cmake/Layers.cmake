# kelvast_layer(NAME DEPS ...): a static library of every source in src/NAME,
# linking the layers below it (DEPS) and nothing above.
set(KELVAST_LAYERS "")
function(kelvast_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kelvast_${name} STATIC ${sources})
  target_include_directories(kelvast_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(kelvast_${name} PUBLIC ${L_DEPS})
  set(KELVAST_LAYERS ${KELVAST_LAYERS} ${name} PARENT_SCOPE)
endfunction()

# kelvast_tests(NAME): one GoogleTest executable of every source in tests/NAME.
function(kelvast_tests name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE kelvast_test_support kelvast_core GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(test_${name} PRIVATE
    KELVAST_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KELVAST_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Scenario tests drive the built player and tool (the player is found in the binary
  # tree: a second variable would not survive the discovered tests' property list).
  add_dependencies(test_${name} kelvast kelvast-tool)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KELVAST_TOOL=$<TARGET_FILE:kelvast-tool>")
endfunction()
