# Levels: `trudlevel` compiles each content/levels/homemade_NN_*.lvl into
# ${TRUDGEL_DATA_DIR}/HomeMade.N (the slot is the number in the name) and,
# once the graphics are built, renders it into ${TRUDGEL_PREVIEW_DIR}.

add_executable(trudlevel ${CMAKE_CURRENT_SOURCE_DIR}/tools/trudlevel.cpp)
target_link_libraries(trudlevel PRIVATE trudgel_content)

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
    set(render ${TRUDGEL_PREVIEW_DIR}/level_homemade_${slot}.png)
    add_custom_command(
      OUTPUT ${render}
      COMMAND trudlevel render ${record} ${TRUDGEL_DATA_DIR} ${render}
      DEPENDS trudlevel ${record} ${GRAPHICS_DATA_FILES}
      COMMENT "Rendering level ${source_name}"
      VERBATIM)
    list(APPEND LEVEL_PREVIEW_FILES ${render})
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
