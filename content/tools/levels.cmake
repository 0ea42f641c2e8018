# Levels: `trudlevel` compiles each content/levels/homemade_NN_*.lvl into
# ${TRUDGEL_DATA_DIR}/HomeMade.N (the slot is the number in the name) and,
# once the graphics are built, renders it into ${TRUDGEL_PREVIEW_DIR}; the
# rated sets' sources are packed into their files (below).

add_executable(trudlevel ${CMAKE_CURRENT_SOURCE_DIR}/tools/trudlevel.cpp)
target_link_libraries(trudlevel PRIVATE trudgel_content)

# A picture of one level (a source or a compiled record) for the previews.
macro(trudgel_render_level input output comment)
  add_custom_command(
    OUTPUT ${output}
    COMMAND trudlevel render ${input} ${TRUDGEL_DATA_DIR} ${output}
    DEPENDS trudlevel ${input} ${GRAPHICS_DATA_FILES}
    COMMENT "${comment}"
    VERBATIM)
  list(APPEND LEVEL_PREVIEW_FILES ${output})
endmacro()

set(TRUDGEL_LEVEL_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/levels)
file(GLOB LEVEL_SOURCES CONFIGURE_DEPENDS ${TRUDGEL_LEVEL_SOURCE_DIR}/homemade_*.lvl)

set(LEVEL_DATA_FILES)
set(LEVEL_PREVIEW_FILES)
foreach(source ${LEVEL_SOURCES})
  get_filename_component(source_name ${source} NAME)
  if(NOT source_name MATCHES "^homemade_([0-9][0-9])_")
    message(FATAL_ERROR "${source}: level sources are named homemade_NN_<name>.lvl")
  endif()
  math(EXPR slot "${CMAKE_MATCH_1}")  # drops a leading zero
  set(record ${TRUDGEL_DATA_DIR}/HomeMade.${slot})
  add_custom_command(
    OUTPUT ${record}
    COMMAND trudlevel compile ${source} ${record}
    DEPENDS trudlevel ${source}
    COMMENT "Compiling level ${source_name}"
    VERBATIM)
  list(APPEND LEVEL_DATA_FILES ${record})

  if(TARGET trudgel_graphics)
    trudgel_render_level(${record} ${TRUDGEL_PREVIEW_DIR}/level_homemade_${slot}.png
                         "Rendering level ${source_name}")
  endif()
endforeach()

# The rated sets: content/levels/SET/NN_name.lvl (NN = 01..30), packed into
# SET's file at the game's level offsets once all thirty are there; each
# level is rendered, and the set gets a contact sheet of all thirty.
set(RATED_LEVEL_FILES)
foreach(set_pair "fun;Fun" "tricky;Tricky" "taxing;Taxing" "mayhem;Mayhem")
  list(GET set_pair 0 set_dir)
  list(GET set_pair 1 set_name)
  file(GLOB set_sources CONFIGURE_DEPENDS ${TRUDGEL_LEVEL_SOURCE_DIR}/${set_dir}/*.lvl)
  list(LENGTH set_sources set_count)
  if(set_count EQUAL 0)
    continue()
  endif()
  set(ordered)
  foreach(level RANGE 1 30)
    if(level LESS 10)
      set(number "0${level}")
    else()
      set(number "${level}")
    endif()
    set(found)
    foreach(source ${set_sources})
      get_filename_component(source_name ${source} NAME)
      if(source_name MATCHES "^${number}_")
        if(found)
          message(FATAL_ERROR "${set_dir}: two sources for level ${number}: ${found} and ${source}")
        endif()
        set(found ${source})
      endif()
    endforeach()
    if(found)
      list(APPEND ordered ${found})
    endif()
  endforeach()
  foreach(source ${set_sources})
    if(NOT source IN_LIST ordered)
      message(FATAL_ERROR "${source}: rated level sources are named NN_<name>.lvl, NN = 01..30")
    endif()
  endforeach()
  list(LENGTH ordered ordered_count)
  if(NOT ordered_count EQUAL 30)
    message(STATUS "${set_name}: ${ordered_count} of 30 levels; ${set_name}.bin is built once all are there")
    continue()
  endif()
  set(packed ${TRUDGEL_DATA_DIR}/${set_name}.bin)
  add_custom_command(
    OUTPUT ${packed}
    COMMAND trudlevel pack ${set_dir} ${packed} ${ordered}
    DEPENDS trudlevel ${ordered}
    COMMENT "Packing the ${set_name} levels into ${set_name}.bin"
    VERBATIM)
  list(APPEND RATED_LEVEL_FILES ${packed})
  list(APPEND LEVEL_DATA_FILES ${packed})
  if(TARGET trudgel_graphics)
    set(level 0)
    foreach(source ${ordered})
      math(EXPR level "${level} + 1")
      trudgel_render_level(${source} ${TRUDGEL_PREVIEW_DIR}/level_${set_dir}_${level}.png
                           "Rendering ${set_name} level ${level}")
    endforeach()
    set(sheet ${TRUDGEL_PREVIEW_DIR}/sheet_${set_dir}.png)
    add_custom_command(
      OUTPUT ${sheet}
      COMMAND trudlevel sheet ${sheet} ${TRUDGEL_DATA_DIR} ${ordered}
      DEPENDS trudlevel ${ordered} ${GRAPHICS_DATA_FILES}
      COMMENT "Contact sheet of the ${set_name} levels"
      VERBATIM)
    list(APPEND LEVEL_PREVIEW_FILES ${sheet})
  endif()
endforeach()

add_custom_target(trudgel_level_records DEPENDS ${LEVEL_DATA_FILES})
add_custom_target(trudgel_levels ALL DEPENDS ${LEVEL_PREVIEW_FILES})
add_dependencies(trudgel_levels trudgel_level_records)
if(TARGET trudgel_graphics)
  add_dependencies(trudgel_levels trudgel_graphics)
endif()

# The game and the tests read the compiled levels (not the renders), so
# those are made first; both targets are made after this file is read.
function(trudgel_levels_dependents)
  foreach(target trudgel trudgel_tests)
    if(TARGET ${target})
      add_dependencies(${target} trudgel_level_records)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL trudgel_levels_dependents)
