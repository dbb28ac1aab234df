# Fails when a file includes a header of a layer above its own: run by the build (target
# check_layers) as `cmake -DROOT=<source dir> -P cmake/CheckLayers.cmake`.
# The engine's folders may include only the folders listed for them; the engine never includes the
# game or the samples.
cmake_minimum_required(VERSION 3.25)
set(allowed_core "core")
set(allowed_assets "core;assets")
set(allowed_physics "core;assets;physics")
set(allowed_render "core;assets;render")
set(allowed_input "core;input")
set(allowed_audio "core;assets;audio")
set(allowed_tween "core;tween")
set(allowed_ui "core;assets;render;input;tween;ui")
set(allowed_anim "core;assets;render;ui;anim")
set(allowed_platform "core;assets;physics;render;input;audio;tween;ui;anim;platform")

set(problems 0)
foreach(module core assets physics render input audio tween ui anim platform)
  file(GLOB_RECURSE files ${ROOT}/engine/${module}/*.h ${ROOT}/engine/${module}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(engine|game|samples)/")
    foreach(line ${includes})
      string(REGEX MATCH "\"(engine|game|samples)/([A-Za-z0-9_]+)/?" hit "${line}")
      set(root ${CMAKE_MATCH_1})
      set(target ${CMAKE_MATCH_2})
      file(RELATIVE_PATH rel ${ROOT} ${file})
      if(root STREQUAL "game" OR root STREQUAL "samples")
        message(SEND_ERROR "${rel}: the engine includes the ${root} (${line})")
        math(EXPR problems "${problems} + 1")
      elseif(NOT target IN_LIST allowed_${module})
        message(SEND_ERROR "${rel}: engine/${module} may not include engine/${target} (${line})")
        math(EXPR problems "${problems} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# Every include of the files that matches the pattern (after `#include "`) is one error naming
# the file, what it may not do and the line.
function(refuse_includes pattern what)
  set(count ${problems})
  foreach(file ${ARGN})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${pattern}")
    foreach(line ${includes})
      file(RELATIVE_PATH rel ${ROOT} ${file})
      message(SEND_ERROR "${rel}: ${what} (${line})")
      math(EXPR count "${count} + 1")
    endforeach()
  endforeach()
  set(problems ${count} PARENT_SCOPE)
endfunction()

# Game subsystems stand on the engine. The flow machinery stands on nothing else of the game; the
# machinery subsystems never include the level (its top, ui, play, world), which stands on all of
# them.
file(GLOB_RECURSE files ${ROOT}/game/flow/*.h ${ROOT}/game/flow/*.cpp)
refuse_includes("(game/)?(data|play|world|ui|level|resources|helpers|publisher)/"
                "game/flow may not include another game subsystem" ${files})
foreach(module data helpers resources publisher)
  file(GLOB_RECURSE files ${ROOT}/game/${module}/*.h ${ROOT}/game/${module}/*.cpp)
  refuse_includes("(game/)?(play|world|ui|level)/" "game/${module} may not include the level" ${files})
endforeach()

# Inside the level, one direction: level (the controller and what only it ties together) over ui
# (the panels) over play (the balls, the bead, the finger) over world (the board: regions, bottles,
# content, camera). A lower part reaches a higher one only through the flow machinery (GameFlow,
# the event bus) or a lookup the higher part installs.
set(above_ui "level")
set(above_play "level|ui")
set(above_world "level|ui|play")
foreach(module ui play world)
  file(GLOB_RECURSE files ${ROOT}/game/${module}/*.h ${ROOT}/game/${module}/*.cpp)
  refuse_includes("(game/)?(${above_${module}})/" "game/${module} may not include a part of the level above it" ${files})
endforeach()

# The autoplayer and the run's watchers stand on the game and the engine: nothing there includes
# them, and they include nothing of the programs in app/.
file(GLOB_RECURSE files ${ROOT}/engine/*.h ${ROOT}/engine/*.cpp ${ROOT}/game/*.h ${ROOT}/game/*.cpp)
refuse_includes("(bot|app)/" "the engine and the game may not include the autoplayer or the programs" ${files})
file(GLOB_RECURSE files ${ROOT}/bot/*.h ${ROOT}/bot/*.cpp)
refuse_includes("app/" "the autoplayer may not include the programs" ${files})

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include(s) against the layering")
endif()
