# Graphics data: `makedata` turns the catalogue (content/catalogue/*.cat) and
# the art code (content/art) into the sprite list and the image archives in
# ${TRUDGEL_DATA_DIR}, with contact sheets and pictures in ${TRUDGEL_PREVIEW_DIR}.

add_executable(makedata ${CMAKE_CURRENT_SOURCE_DIR}/tools/makedata.cpp)
target_link_libraries(makedata PRIVATE trudgel_content)

set(TRUDGEL_CATALOGUE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/catalogue)
file(GLOB CATALOGUE_FILES CONFIGURE_DEPENDS ${TRUDGEL_CATALOGUE_DIR}/*.cat)
file(GLOB ART_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/*.h)

set(GRAPHICS_DATA_FILES)
foreach(name sprites.fil wset1.d3a wset2.d3a wset3.d3a wset4.d3a wset5.d3a wpics.d3a wscreens.d3a)
  list(APPEND GRAPHICS_DATA_FILES ${TRUDGEL_DATA_DIR}/${name})
endforeach()
set(GRAPHICS_PREVIEW_FILES)
foreach(set 1 2 3 4 5)
  list(APPEND GRAPHICS_PREVIEW_FILES
    ${TRUDGEL_PREVIEW_DIR}/sheet_set${set}.png
    ${TRUDGEL_PREVIEW_DIR}/setband_set${set}_1x.png
    ${TRUDGEL_PREVIEW_DIR}/setband_set${set}_2x.png)
endforeach()
foreach(name menu_picture screen_background end_picture)
  list(APPEND GRAPHICS_PREVIEW_FILES ${TRUDGEL_PREVIEW_DIR}/${name}.png)
endforeach()

add_custom_command(
  OUTPUT ${GRAPHICS_DATA_FILES} ${GRAPHICS_PREVIEW_FILES}
  COMMAND makedata --catalogue ${TRUDGEL_CATALOGUE_DIR} --data ${TRUDGEL_DATA_DIR}
          --previews ${TRUDGEL_PREVIEW_DIR}
  DEPENDS makedata ${ART_SOURCES} ${ART_HEADERS} ${CATALOGUE_FILES}
  COMMENT "Building the sprite sheet, archives and contact sheets"
  VERBATIM)
add_custom_target(trudgel_graphics ALL DEPENDS ${GRAPHICS_DATA_FILES} ${GRAPHICS_PREVIEW_FILES})

# The game and the tests read the data, so it is complete before they are
# built. Both targets are made after this file is read, hence the deferred call.
function(trudgel_graphics_dependents)
  foreach(target trudgel trudgel_tests)
    if(TARGET ${target})
      add_dependencies(${target} trudgel_graphics)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL trudgel_graphics_dependents)
