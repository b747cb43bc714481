# One library per layer folder, with an include view of its own: a folder in the build tree
# holding links to the layer's own source folder and to the folders of the layers below it,
# and nothing else. Sources include "layer/file.h"; a header of a layer above is simply not
# there, so an upward include fails to compile.

set(ORALIX_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)

# oralix_layer(NAME BELOW... [FROM FOLDER]) makes the library oralix_NAME of NAME/*.cpp (entry
# points left out), or of FOLDER/*.cpp when given (a system's own implementation of the layer,
# such as platform/win32), linked to oralix_BELOW..., and sets ORALIX_LAYER_VIEW_NAME to its
# include view. The view is the same either way: the sources include "NAME/file.h".
function(oralix_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "FROM" "")
  set(below ${layer_UNPARSED_ARGUMENTS})
  set(source_folder ${name})
  if(layer_FROM)
    set(source_folder ${layer_FROM})
  endif()
  set(view ${ORALIX_LAYERS_DIR}/${name})
  file(MAKE_DIRECTORY ${view})
  foreach(folder ${name} ${below})
    if(NOT EXISTS ${view}/${folder})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    endif()
  endforeach()
  set(ORALIX_LAYER_VIEW_${name} ${view} PARENT_SCOPE)

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${source_folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX ".*_main\\.cpp$")
  add_library(oralix_${name} STATIC ${sources})
  target_include_directories(oralix_${name} PRIVATE ${view})
  foreach(layer ${below})
    target_link_libraries(oralix_${name} PUBLIC oralix_${layer})
  endforeach()
endfunction()
