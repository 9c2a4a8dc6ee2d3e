# gw_module(NAME DIR <dir> [DEPS ...] [TEST_DEPS ...])
# Builds every .cpp of <dir> that is not a test into the static library NAME, and every
# *_test.cpp of <dir> (and of <dir>/tests) into the test program NAME_tests, registered with ctest.
# A game library (gw_game_*) sees only the game's include root (host/ and the game folders);
# every other library, and every test program, sees the whole tree.
function(gw_module name)
  cmake_parse_arguments(M "" "DIR" "DEPS;TEST_DEPS" ${ARGN})
  if(NOT M_DIR)
    set(M_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${M_DIR}/*_test.cpp ${M_DIR}/tests/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  set(includes gw_host)
  if(NOT name MATCHES "^gw_game_")
    list(APPEND includes gw_tree)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${includes} ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${includes} ${M_DEPS})
  endif()
  if(GW_BUILD_TESTS AND tests)
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} gw_tree ${M_TEST_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE GW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      PROPERTIES ENVIRONMENT "GW_ASSETS=${CMAKE_SOURCE_DIR}/assets"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
