# The game's floors, bottom first; the folders of one floor are separated by spaces and do not
# use one another. Each folder is a static library that links the libraries of the nearest
# floor below it that has any (and through them every floor further down), so a call that
# reaches up a floor does not link. A folder nested in another one listed here (ui/framework
# in ui) is a library of its own. A new folder gets its place here before it builds.
set(TONERUN_FLOORS
  # The engine is one library of facilities (engine/core, time, io, ..., native: the stand-ins
  # of a phone's object bridge and native message channel); engine/desktop is linked only
  # into the app.
  "engine"
  "framework"
  "data"
  "ui/framework"
  "gameplay/songs gameplay/road"
  "gameplay/chart gameplay/effects"
  "gameplay/level gameplay/tones"
  "gameplay/actors gameplay/scenery"
  # The bosses read the carrier, the road's pose table, the chart's elements and the level's
  # core resources, and their projectiles are pooled effects: they stand above all of them.
  "gameplay/cameras gameplay/input gameplay/bosses"
  # The pets shoot the boss, the obstacle tones and the mines with the bosses' bullets, follow
  # the carrier and the motorbike, and read the road: above the bosses, below the world that
  # starts them.
  "gameplay/pets"
  "gameplay/world"
  "gameplay/play"
  "startup"
  "flow"
  # The widgets the screens and the level's screens carry (lists, fitters, tickers, shop
  # buttons, the pre-start pet selector, the HUD's trail flights); they stand on the framework's
  # pools and relay, and the last two on the level's pets, messages and effects.
  "ui/widgets"
  "ui platform console"
  # The mini-game audio module stands on the platform layer (its channel, JSON helpers and
  # workers) and is reached by nothing but the app's commands.
  "platform/minigame_audio")

# The library of a folder: tonerun_ and the folder with "_" for "/" (tonerun_gameplay_songs).
function(tonerun_floor_target out folder)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} "tonerun_${name}" PARENT_SCOPE)
endfunction()

# Makes the library of every folder above the engine (whose library is made before) and
# links it downward. A folder without sources has no library; the floor above it links
# through to the floor below.
function(tonerun_add_floors)
  set(all_folders)
  foreach(floor_text IN LISTS TONERUN_FLOORS)
    string(REPLACE " " ";" floor "${floor_text}")
    list(APPEND all_folders ${floor})
  endforeach()

  set(below)
  set(made)
  foreach(floor_text IN LISTS TONERUN_FLOORS)
    set(floor_targets)
    string(REPLACE " " ";" floor "${floor_text}")
    foreach(folder IN LISTS floor)
      tonerun_floor_target(target "${folder}")
      if(folder STREQUAL "engine")
        list(APPEND floor_targets ${target})
        continue()
      endif()
      file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
      # Leave out the folders listed on their own.
      foreach(other IN LISTS all_folders)
        string(FIND "${other}" "${folder}/" at)
        if(at EQUAL 0)
          list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${other}/")
        endif()
      endforeach()
      if(NOT sources)
        continue()
      endif()
      add_library(${target} STATIC ${sources})
      target_link_libraries(${target} PUBLIC ${below})
      list(APPEND floor_targets ${target})
    endforeach()
    if(floor_targets)
      set(below ${floor_targets})
      list(APPEND made ${floor_targets})
    endif()
  endforeach()

  # The top floor's libraries together (and so the whole game), and gameplay's together.
  add_library(tonerun_game INTERFACE)
  target_link_libraries(tonerun_game INTERFACE ${below})
  set(gameplay)
  foreach(target IN LISTS made)
    if(target MATCHES "^tonerun_gameplay_")
      list(APPEND gameplay ${target})
    endif()
  endforeach()
  add_library(tonerun_gameplay INTERFACE)
  target_link_libraries(tonerun_gameplay INTERFACE ${gameplay})
  set(TONERUN_FLOOR_TARGETS ${made} PARENT_SCOPE)
endfunction()

# Every build checks the includes against the floors before it compiles a library
# (cmake/check_floors.cmake): an include that reaches up a floor, or a file in a folder that
# no floor names, fails the build with its place. The links above refuse a call that reaches
# up; this also refuses what only a header brings (an inline function, a type).
function(tonerun_add_floor_check)
  set(tops tests)
  foreach(floor_text IN LISTS TONERUN_FLOORS)
    string(REPLACE " " ";" floor "${floor_text}")
    foreach(folder IN LISTS floor)
      string(REGEX REPLACE "/.*" "" top "${folder}")
      list(APPEND tops "${top}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES tops)
  set(patterns)
  foreach(top IN LISTS tops)
    list(APPEND patterns "${CMAKE_SOURCE_DIR}/${top}/*.h" "${CMAKE_SOURCE_DIR}/${top}/*.cpp")
  endforeach()
  file(GLOB_RECURSE checked CONFIGURE_DEPENDS ${patterns})
  set(stamp "${CMAKE_BINARY_DIR}/floors.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${CMAKE_SOURCE_DIR}" "-DSTAMP=${stamp}"
            -P "${CMAKE_SOURCE_DIR}/cmake/check_floors.cmake"
    DEPENDS ${checked} "${CMAKE_SOURCE_DIR}/cmake/check_floors.cmake" "${CMAKE_SOURCE_DIR}/cmake/floors.cmake"
    COMMENT "Checking the includes against the floors"
    VERBATIM)
  add_custom_target(tonerun_floor_check ALL DEPENDS "${stamp}")
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} tonerun_floor_check)
  endforeach()
endfunction()
