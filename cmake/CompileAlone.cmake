# The compile-alone check (target compile-alone, run by `./run-tests --alone`): every source and
# header compiles on its own, without unity batches, so that a missing include fails instead of
# hiding behind the files compiled before it. For each program and library a target `alone_NAME`
# with the same sources, flags and usage requirements compiles each file for its diagnostics only.
# A header gets a translation unit of its own unless its .cpp includes it first (which already
# compiles it on its own). Not part of the default build: it parses every file separately, about
# three times the work of the unity build.
#
# Two things the build itself already settles are not done again: the sources of a target built
# without unity batches and without a precompiled header (each program of one file) compile on their
# own in the build; and every file of a test program gets the test framework from the tests'
# precompiled header in every build, so the check compiles test files with that header alone
# precompiled (made once) and everything else they use included. The libraries' precompiled header
# (standard and JSON headers, CMakeLists.txt) comes before every library file, the first of a batch
# too: the check compiles every library file without it.
#
# The check parses with clang where it is installed (VELLORA_ALONE_CXX; ./setup installs it), in
# six tenths of GCC's time (a quarter of the files on two cores: 1 min 58 s against 3 min 15 s).
# clang reads the same standard library's headers as GCC, so a missing standard include fails the
# same way. The build's flags are GCC's: clang is told to pass over a warning option it does not
# know, and every warning it does know fails the check as the build's do (it warns of some that GCC
# does not, such as a private field never used).
find_program(VELLORA_ALONE_CXX NAMES clang++ clang++-14 DOC "The compiler of the compile-alone check")
set(alone_compiler ${CMAKE_CXX_COMPILER})
set(alone_options)
if(VELLORA_ALONE_CXX MATCHES "clang")
  set(alone_compiler ${VELLORA_ALONE_CXX})
  set(alone_options -Wno-unknown-warning-option)
endif()

get_property(vellora_targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
set(alone_owners)
set(alone_dir ${CMAKE_BINARY_DIR}/alone)
foreach(target ${vellora_targets})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "STATIC_LIBRARY" AND NOT type STREQUAL "EXECUTABLE")
    continue()
  endif()
  # Targets left out of the default build: bench_checks_off and its layers compile the sources of
  # others again under other flags (checked once, with their default-build owners); a benchmark is
  # one file, compiled on its own when ./run-tests --alone builds it beside this check.
  get_target_property(optional ${target} EXCLUDE_FROM_ALL)
  if(optional)
    continue()
  endif()
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(pch ${target} PRECOMPILE_HEADERS)
  get_target_property(pch_reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  set(alone_test_${target} OFF)
  if((pch OR pch_reused) AND NOT pch_reused STREQUAL "vellora_library_pch")
    set(alone_test_${target} ON)
  endif()
  set(built_alone OFF)
  if(NOT unity AND NOT pch AND NOT pch_reused)
    set(built_alone ON)
  endif()
  get_target_property(sources ${target} SOURCES)
  set(alone_sources_${target})
  foreach(src ${sources})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_SOURCE_DIR} NORMALIZE)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${src}" NORMALIZE in_tree)
    if(NOT src MATCHES "\\.cpp$" OR NOT in_tree)
      continue()   # the stubs of empty libraries
    endif()
    if(NOT built_alone)
      list(APPEND alone_sources_${target} ${src})
    endif()
    list(APPEND alone_owners ${target})
    cmake_path(GET src PARENT_PATH folder)
    while(NOT DEFINED alone_owner_${folder} AND NOT folder STREQUAL CMAKE_SOURCE_DIR)
      set(alone_owner_${folder} ${target})
      cmake_path(GET folder PARENT_PATH folder)
    endwhile()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES alone_owners)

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
  list(APPEND alone_sources_${alone_owner_${folder}} ${alone_dir}/${header}.cpp)
endforeach()

set(alone_targets)
set(alone_test_pch_owner)
foreach(target ${alone_owners})
  if(NOT alone_sources_${target})
    continue()
  endif()
  add_library(alone_${target} OBJECT ${alone_sources_${target}})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET alone_${target} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  set_target_properties(alone_${target} PROPERTIES UNITY_BUILD OFF EXCLUDE_FROM_ALL ON
    CXX_COMPILER_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/syntax-only;${alone_compiler}")
  target_compile_options(alone_${target} PRIVATE ${alone_options})
  if(alone_test_${target})
    if(NOT alone_test_pch_owner)
      target_precompile_headers(alone_${target} PRIVATE <gtest/gtest.h>)
      set(alone_test_pch_owner alone_${target})
    else()
      target_precompile_headers(alone_${target} REUSE_FROM ${alone_test_pch_owner})
    endif()
  endif()
  list(APPEND alone_targets alone_${target})
endforeach()
add_custom_target(compile-alone DEPENDS ${alone_targets})
