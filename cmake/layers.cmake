# The program's layers, bottom up, each a target of its own. A file sees the
# headers of its own folder and of the layers its target links, no others:
#   pratfall_common    plain helpers any layer may use: how a message shows a
#                      word from the user (source/common/)
#   pratfall_console   the console's libraries as the game calls them: graphics
#                      kit, pads, sound, threads (source/platform/console/)
#   pratfall_platform  our stand-in for the console behind them: window,
#                      devices, pacing, settings, overlay (source/platform/)
#   pratfall_world     the world state (include/main.h)
#   pratfall_facade    the game library DxLib-wii, the asset loader loadg and
#                      the music player oggplayer; it links the platform privately
#   pratfall_game      the game: start-up, frame loop, one file per subsystem
#   pratfall_shell     what the player works outside the game: menus, pause,
#                      notices, volume (source/shell/, once it holds sources)
#   pratfall_driver    command line, input scripts, dumps, shots (source/app/)
# The game reaches neither the platform nor the driver, the platform neither
# the game nor the shell.
#
# pratfall_layers(ROOT <folder> VERSION <x.y.z> PLATFORM_EXCLUDE <regex>
#                 PLATFORM_LIBS <libs...>)
#   PLATFORM_EXCLUDE names the platform files of the backends this build goes
#   without (the window's, or the desktop's devices on the page);
#   PLATFORM_LIBS are the libraries the platform and the music player are
#   built on. Embedded assets come from pratfall_assets.
function(pratfall_layers)
  cmake_parse_arguments(arg "" "ROOT;VERSION;PLATFORM_EXCLUDE" "PLATFORM_LIBS" ${ARGN})
  set(root ${arg_ROOT})

  file(GLOB common_sources CONFIGURE_DEPENDS ${root}/source/common/*.cpp)
  add_library(pratfall_common STATIC ${common_sources})
  target_include_directories(pratfall_common PUBLIC ${root}/source/common)

  add_library(pratfall_console INTERFACE)
  target_include_directories(pratfall_console INTERFACE ${root}/source/platform/console)

  file(GLOB_RECURSE platform_sources CONFIGURE_DEPENDS ${root}/source/platform/*.cpp)
  list(FILTER platform_sources EXCLUDE REGEX "${arg_PLATFORM_EXCLUDE}")
  add_library(pratfall_platform STATIC ${platform_sources})
  target_include_directories(pratfall_platform PUBLIC ${root}/source/platform)
  target_link_libraries(pratfall_platform PUBLIC pratfall_common pratfall_console ${arg_PLATFORM_LIBS}
    PRIVATE pratfall_assets)

  add_library(pratfall_world STATIC ${root}/source/world.cpp)
  target_include_directories(pratfall_world PUBLIC ${root}/include)

  add_library(pratfall_facade STATIC
    ${root}/source/DxLib-wii.cpp ${root}/source/DxLib-wii-input.cpp ${root}/source/DxLib-wii-sound.cpp
    ${root}/source/loadg.cpp ${root}/source/oggplayer.cpp)
  target_include_directories(pratfall_facade PUBLIC ${root}/include)
  target_link_libraries(pratfall_facade PUBLIC pratfall_world pratfall_console
    PRIVATE pratfall_platform pratfall_assets ${arg_PLATFORM_LIBS})

  file(GLOB game_sources CONFIGURE_DEPENDS ${root}/source/game/*.cpp)
  add_library(pratfall_game STATIC ${root}/source/main.cpp ${game_sources})
  target_link_libraries(pratfall_game PUBLIC pratfall_facade pratfall_world pratfall_console
    PRIVATE pratfall_common pratfall_assets)

  file(GLOB_RECURSE shell_sources CONFIGURE_DEPENDS ${root}/source/shell/*.cpp)
  if(shell_sources)
    add_library(pratfall_shell STATIC ${shell_sources})
    target_include_directories(pratfall_shell PUBLIC ${root}/source/shell)
    target_link_libraries(pratfall_shell PUBLIC pratfall_platform PRIVATE pratfall_assets)
  endif()

  file(GLOB_RECURSE driver_sources CONFIGURE_DEPENDS ${root}/source/app/*.cpp)
  list(REMOVE_ITEM driver_sources ${root}/source/app/entry.cpp)
  add_library(pratfall_driver STATIC ${driver_sources})
  # The driver reads the stage catalogue and data as "game/...".
  target_include_directories(pratfall_driver PUBLIC ${root}/source/app PRIVATE ${root}/source)
  target_link_libraries(pratfall_driver PUBLIC pratfall_game pratfall_platform)
  if(TARGET pratfall_shell)
    target_link_libraries(pratfall_driver PUBLIC pratfall_shell)
  endif()
  target_compile_definitions(pratfall_driver PRIVATE PRATFALL_VERSION="${arg_VERSION}")
endfunction()
