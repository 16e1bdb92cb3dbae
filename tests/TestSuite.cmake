include_guard(GLOBAL)
include(GoogleTest)

# One gtest program per folder of tests/:
#
#   roamer_add_test_suite(<name> DIR <folder under tests/> LIBS <libraries...>
#                         [SOURCES <files...>] [ENVIRONMENT <VAR=value>]
#                         [ENVIRONMENT_MODIFICATION <op>])
#
# Sources are the folder's *.cpp unless SOURCES names them. The program is
# built in, and its tests run from, the folder's own build directory, whoever
# calls this; every program links the shared test support and gtest's main,
# and knows the game's shipped assets as ROAMER_ASSETS_DIR.
# Each gtest test becomes one ctest test named Suite.Test.
function(roamer_add_test_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 suite "" "DIR;ENVIRONMENT;ENVIRONMENT_MODIFICATION"
                        "SOURCES;LIBS")
  if(NOT suite_DIR)
    message(FATAL_ERROR "roamer_add_test_suite(${name}): DIR is required")
  endif()
  if(NOT suite_SOURCES)
    file(GLOB suite_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${suite_DIR}/*.cpp)
  endif()
  set(binary_dir ${CMAKE_BINARY_DIR}/tests/${suite_DIR})

  add_executable(${name} ${suite_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${binary_dir})
  target_link_libraries(${name} PRIVATE ${suite_LIBS} roamer_test_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ROAMER_ASSETS_DIR="${CMAKE_SOURCE_DIR}/assets")
  roamer_warnings(${name})

  set(properties)
  if(suite_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${suite_ENVIRONMENT}")
  endif()
  if(suite_ENVIRONMENT_MODIFICATION)
    list(APPEND properties ENVIRONMENT_MODIFICATION "${suite_ENVIRONMENT_MODIFICATION}")
  endif()
  if(properties)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${binary_dir} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${binary_dir})
  endif()
endfunction()
