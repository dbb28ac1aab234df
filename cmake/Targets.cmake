# Modules are shared libraries: component classes register themselves from static initialisers,
# which a static archive would drop whenever nothing else in the program names their file.
set(GLUESORT_LIBRARY_KIND SHARED)
# The browser has no shared libraries; object libraries keep every file in the program that links
# them, as a static archive would not. That program names every module (app/CMakeLists.txt).
if(EMSCRIPTEN)
  set(GLUESORT_LIBRARY_KIND OBJECT)
endif()

# gluesort_module(NAME DEPS...): one library per engine folder, sources globbed from the folder.
function(gluesort_module name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(engine_${name} ${GLUESORT_LIBRARY_KIND} ${srcs})
  target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(engine_${name} PUBLIC ${ARGN})
endfunction()

# gluesort_test(NAME SOURCES... LIBS libs...): a GoogleTest program registered with CTest.
function(gluesort_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Tests read the store of the source tree, which holds the art only once it has been made.
  if(TARGET gluesort_art)
    add_dependencies(test_${name} gluesort_art)
  endif()
  gtest_discover_tests(test_${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "GLUESORT_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# gluesort_bench(NAME SOURCES... LIBS libs...): a Google Benchmark program, run by bench/run NAME.
function(gluesort_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  if(TARGET gluesort_art)
    add_dependencies(bench_${name} gluesort_art)
  endif()
endfunction()

# gluesort_game_module(NAME DEPS...): one library per game subsystem folder (game/NAME).
function(gluesort_game_module name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(game_${name} ${GLUESORT_LIBRARY_KIND} ${srcs})
  target_include_directories(game_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/game)
  target_link_libraries(game_${name} PUBLIC ${ARGN})
endfunction()
