# Folders are layers. Each folder's library sees its own headers and those of the libraries it
# links, and nothing else: its include root holds one link, to the folder itself, so an include
# of a higher folder does not resolve and a back-edge fails to build.
function(kestrel_include_root name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  set(KESTREL_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# The include root of a folder with internal headers: a link to each of its public headers, so
# that NAME/internal/... does not resolve through it.
function(kestrel_public_include_root name folder)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  if(IS_SYMLINK ${root}/${name})
    file(REMOVE ${root}/${name})  # the link to the whole folder, made before the folder had internals
  endif()
  file(REMOVE_RECURSE ${root}/${name})
  file(MAKE_DIRECTORY ${root}/${name})
  file(GLOB headers ${folder}/*.h)
  foreach(header ${headers})
    get_filename_component(file ${header} NAME)
    file(CREATE_LINK ${header} ${root}/${name}/${file} SYMBOLIC)
  endforeach()
  set(KESTREL_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# kestrel_layer(NAME [LINKS lower targets...]): the library kestrel_NAME of the current folder.
# Headers in the folder's internal/ are the library's own: only its sources include them (as
# "NAME/internal/..."), and the tests and benchmarks that kestrel_internal_access lets in.
function(kestrel_layer name)
  cmake_parse_arguments(LAYER "" "" "LINKS" ${ARGN})
  set(folder ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/internal/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(kestrel_${name} STATIC ${sources})
  if(IS_DIRECTORY ${folder}/internal)
    kestrel_public_include_root(${name} ${folder})
    set(internal_root ${CMAKE_BINARY_DIR}/include/internal/${name})
    file(MAKE_DIRECTORY ${internal_root})
    file(CREATE_LINK ${folder} ${internal_root}/${name} SYMBOLIC)
    target_include_directories(kestrel_${name} PRIVATE ${internal_root})
  else()
    kestrel_include_root(${name} ${folder})
  endif()
  target_include_directories(kestrel_${name} PUBLIC ${KESTREL_INCLUDE_ROOT})
  target_link_libraries(kestrel_${name} PUBLIC ${LAYER_LINKS})
endfunction()

# kestrel_internal_access(TARGET NAME): lets a test or benchmark include the internal headers of
# the layer NAME.
function(kestrel_internal_access target name)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include/internal/${name})
endfunction()

# Programs land at the top of the build folder: build/kestrel, build/kestrel-design, build/fitting.
function(kestrel_program name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_compile_definitions(${name} PRIVATE KESTREL_VERSION="${PROJECT_VERSION}")
endfunction()
