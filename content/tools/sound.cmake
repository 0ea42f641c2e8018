# Sound effects: `makesound` synthesises the effects from the recipes in
# content/sound and packs them into ${TRUDGEL_DATA_DIR}/effect.bin.

target_sources(trudgel_content PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/sound/effects.cpp)

add_executable(makesound ${CMAKE_CURRENT_SOURCE_DIR}/tools/makesound.cpp)
target_link_libraries(makesound PRIVATE trudgel_content)

set(SOUND_DATA_FILES ${TRUDGEL_DATA_DIR}/effect.bin)
add_custom_command(
  OUTPUT ${SOUND_DATA_FILES}
  COMMAND makesound --data ${TRUDGEL_DATA_DIR} --quiet
  DEPENDS makesound
  COMMENT "Synthesising the sound effects"
  VERBATIM)
add_custom_target(trudgel_sound ALL DEPENDS ${SOUND_DATA_FILES})

# The game and the tests read the effects; both targets are made after this
# file is read, hence the deferred call.
function(trudgel_sound_dependents)
  foreach(target trudgel trudgel_tests)
    if(TARGET ${target})
      add_dependencies(${target} trudgel_sound)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL trudgel_sound_dependents)
