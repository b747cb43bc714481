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
  # A few large units per layer: most of a build goes to parsing the same headers again. The
  # platform and network layers stay one unit per file: the system headers they include (X11,
  # windows.h, winsock2.h) bring macros and names that must not reach the other sources of a unit.
  if(ORALIX_UNITY AND NOT name MATCHES "^(platform|net)$")
    set_target_properties(oralix_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
  foreach(layer ${below})
    target_link_libraries(oralix_${name} PUBLIC oralix_${layer})
  endforeach()
endfunction()

# The layers of both systems, bottom up. Each is a library of its folder's sources that links only
# the layers named after it and sees only their headers, so an include against the map does not
# compile. The platform layer and the network take their system's own sources from the folders in
# ORALIX_PLATFORM_FROM and ORALIX_NET_FROM ("FROM;folder", or empty for the layer's own folder).
macro(oralix_layers)
  oralix_layer(base)
  # The Portuguese text front end of the natural voice, over base only.
  oralix_layer(frontend base)
  # The synthesis engine behind the front end's calls (input lines, pitch curve), over base only.
  oralix_layer(psola base)
  oralix_layer(platform base ${ORALIX_PLATFORM_FROM})
  oralix_layer(console platform base)
  oralix_layer(media console platform base)
  oralix_layer(speech media console platform base)
  oralix_layer(synth speech media console platform base)
  oralix_layer(access speech media console platform base)
  # The speech servers that take whole texts and their selector.
  oralix_layer(voices speech frontend psola media console platform base)
  # The network facility: TCP sockets, the TLS stream, the line reader and HTTP downloads.
  oralix_layer(net platform base ${ORALIX_NET_FROM})
  oralix_layer(engine net access speech media console platform base)
  oralix_layer(app engine net access synth voices frontend psola speech media console platform base)
  # The Windows stand-ins: the registry file and the reg and cmd programs, over the platform only.
  oralix_layer(winshim platform base)
endmacro()
