# The compile-alone check (target compile-alone, run by `./run-tests --alone`): every source and
# header compiles on its own, without unity batches and without the precompiled header, so that a
# missing include fails instead of hiding behind the files compiled before it. For each program
# and library a target `alone_NAME` with the same sources, flags and usage requirements compiles
# each file for its diagnostics only. A header gets a translation unit of its own unless its .cpp
# includes it first (which already compiles it on its own). Not part of the default build: it
# parses every file separately, about three times the work of the unity build.

get_property(vellora_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
set(alone_targets)
set(alone_dir ${CMAKE_BINARY_DIR}/alone)
foreach(target ${vellora_targets})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
    continue()
  endif()
  # Targets left out of the default build (bench_checks_off and its layers) compile the sources
  # of others again under other flags: checked once, with their default-build owners.
  get_target_property(optional ${target} EXCLUDE_FROM_ALL)
  if(optional)
    continue()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(alone_sources)
  foreach(src ${sources})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_SOURCE_DIR} NORMALIZE)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${src}" NORMALIZE in_tree)
    if(NOT src MATCHES "\\.cpp$" OR NOT in_tree)
      continue()   # the stubs of empty libraries
    endif()
    list(APPEND alone_sources ${src})
    cmake_path(GET src PARENT_PATH folder)
    while(NOT DEFINED alone_owner_${folder} AND NOT folder STREQUAL CMAKE_SOURCE_DIR)
      set(alone_owner_${folder} alone_${target})
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
  if(NOT alone_sources)
    continue()
  endif()
  add_library(alone_${target} OBJECT ${alone_sources})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET alone_${target} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  set_target_properties(alone_${target} PROPERTIES UNITY_BUILD OFF EXCLUDE_FROM_ALL ON
    CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/syntax-only)
  list(APPEND alone_targets alone_${target})
endforeach()
add_custom_target(compile-alone DEPENDS ${alone_targets})

# Headers: each one in a translation unit of its own, compiled with the flags of the first target
# that compiles a source in its folder (or below it, or in the nearest folder above it).
file(GLOB_RECURSE alone_headers CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${CMAKE_SOURCE_DIR}
  ${CMAKE_SOURCE_DIR}/*.h)
foreach(header ${alone_headers})
  if(header MATCHES "^(build|\\.)")
    continue()
  endif()
  string(REGEX REPLACE "\\.h$" ".cpp" own_source ${CMAKE_SOURCE_DIR}/${header})
  if(EXISTS ${own_source})
    file(STRINGS ${own_source} first_directive REGEX "^#" LIMIT_COUNT 1)
    if(first_directive STREQUAL "#include \"${header}\"")
      continue()
    endif()
  endif()
  cmake_path(GET header PARENT_PATH folder)
  set(folder ${CMAKE_SOURCE_DIR}/${folder})
  while(NOT DEFINED alone_owner_${folder} AND NOT folder STREQUAL CMAKE_SOURCE_DIR)
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
  if(NOT DEFINED alone_owner_${folder})
    continue()   # a folder whose programs this build leaves out (bench/ without the benchmarks)
  endif()
  file(CONFIGURE OUTPUT ${alone_dir}/${header}.cpp CONTENT "#include \"${header}\"\n")
  target_sources(${alone_owner_${folder}} PRIVATE ${alone_dir}/${header}.cpp)
endforeach()
