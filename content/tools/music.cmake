# Music: `makemusic` composes the pieces described in content/music/pieces.txt
# into ${TRUDGEL_DATA_DIR}/Music.bin, and writes each piece as a MIDI file into
# ${TRUDGEL_PREVIEW_DIR}/music for listening.

add_executable(makemusic ${CMAKE_CURRENT_SOURCE_DIR}/tools/makemusic.cpp)
target_link_libraries(makemusic PRIVATE trudgel_content)

set(TRUDGEL_MUSIC_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/music/pieces.txt)
set(TRUDGEL_MUSIC_PREVIEW_DIR ${TRUDGEL_PREVIEW_DIR}/music)
file(MAKE_DIRECTORY ${TRUDGEL_MUSIC_PREVIEW_DIR})

set(MUSIC_PREVIEW_FILES)
foreach(n 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17)
  list(APPEND MUSIC_PREVIEW_FILES ${TRUDGEL_MUSIC_PREVIEW_DIR}/track${n}.mid)
endforeach()

add_custom_command(
  OUTPUT ${TRUDGEL_DATA_DIR}/Music.bin ${MUSIC_PREVIEW_FILES}
  COMMAND makemusic ${TRUDGEL_MUSIC_SOURCE} ${TRUDGEL_DATA_DIR}/Music.bin ${TRUDGEL_MUSIC_PREVIEW_DIR}
  DEPENDS makemusic ${TRUDGEL_MUSIC_SOURCE}
  COMMENT "Composing the music"
  VERBATIM)
add_custom_target(trudgel_music ALL DEPENDS ${TRUDGEL_DATA_DIR}/Music.bin ${MUSIC_PREVIEW_FILES})

# The game and the tests read Music.bin; both targets are made after this
# file is read, hence the deferred call.
function(trudgel_music_dependents)
  foreach(target trudgel trudgel_tests)
    if(TARGET ${target})
      add_dependencies(${target} trudgel_music)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL trudgel_music_dependents)
