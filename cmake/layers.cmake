# Folders are layers. Each folder's library sees its own headers and those of the libraries it
# links, and nothing else: its include root holds one link, to the folder itself, so an include
# of a higher folder does not resolve and a back-edge fails to build.
function(kestrel_include_root name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  set(KESTREL_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# kestrel_layer(NAME [LINKS lower targets...]): the library kestrel_NAME of the current folder.
function(kestrel_layer name)
  cmake_parse_arguments(LAYER "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  kestrel_include_root(${name} ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(kestrel_${name} STATIC ${sources})
  target_include_directories(kestrel_${name} PUBLIC ${KESTREL_INCLUDE_ROOT})
  target_link_libraries(kestrel_${name} PUBLIC ${LAYER_LINKS})
endfunction()

# Programs land at the top of the build folder: build/kestrel, build/kestrel-design, build/fitting.
# Each sees the version header "kestrel_version.h" (see kestrel_version_header).
function(kestrel_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  kestrel_version_header(${name})
endfunction()

# The version header of the programs: KESTREL_VERSION, the project's, and KESTREL_COMMIT, the
# checkout's commit. It is written anew at every build and changes only with the commit.
set(KESTREL_VERSION_DIR ${CMAKE_BINARY_DIR}/version)
add_custom_target(kestrel_version
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${KESTREL_VERSION_DIR}/kestrel_version.h -P ${CMAKE_CURRENT_LIST_DIR}/version.cmake
  BYPRODUCTS ${KESTREL_VERSION_DIR}/kestrel_version.h
  COMMENT "")
function(kestrel_version_header target)
  add_dependencies(${target} kestrel_version)
  target_include_directories(${target} PRIVATE ${KESTREL_VERSION_DIR})
endfunction()
