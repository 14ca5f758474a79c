# The layers as the build keeps them (the table is tools/layers.txt, which the layer check reads too):
# - the project's headers are found from the source root for quoted includes only (-iquote), so an
#   angle-bracket include of a project header does not compile;
# - a folder's library links the libraries of the folders its line in the table names, no others;
# - a link probe per such library links all of its code with those libraries alone, so a call into
#   a folder its line does not name fails the build at the probe's link ("undefined reference").

# Quoted includes of `target`'s files and of its users' files are found from the source root.
function(vellora_project_includes target scope)
  target_compile_options(${target} ${scope} "SHELL:-iquote ${CMAKE_SOURCE_DIR}")
endfunction()

# The library (or libraries) that stand for a folder of the table.
function(vellora_folder_libraries folder)
  set_property(GLOBAL PROPERTY "vellora_folder_libraries:${folder}" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY vellora_layer_folders ${folder})
endfunction()

# The libraries of the folders that `table`'s line for `folder` names, into out_var.
function(vellora_layer_links table folder out_var)
  file(STRINGS ${table} lines)
  set(found OFF)
  set(links)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    string(FIND "${line}" "${folder}:" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    string(LENGTH "${folder}:" skip)
    string(SUBSTRING "${line}" ${skip} -1 rest)
    separate_arguments(named UNIX_COMMAND "${rest}")
    foreach(other IN LISTS named)
      get_property(libraries GLOBAL PROPERTY "vellora_folder_libraries:${other}")
      if(NOT libraries)
        message(FATAL_ERROR "${table}: ${folder} uses ${other}, which has no library here (vellora_folder_libraries)")
      endif()
      list(APPEND links ${libraries})
    endforeach()
    set(found ON)
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "${table}: no line for ${folder}")
  endif()
  set(${out_var} ${links} PARENT_SCOPE)
endfunction()

# Links the whole of `library` into a program of nothing else with the libraries it links (target
# `library`_links, built with the default build): it links only when every symbol the library uses
# is its own or theirs. The sanitizer build makes none: its libraries use the same symbols as the
# plain build's, whose probes link them.
function(vellora_link_probe library)
  if(VELLORA_SANITIZE)
    return()
  endif()
  set(main ${CMAKE_BINARY_DIR}/link_probes/main.cpp)
  if(NOT EXISTS ${main})
    file(WRITE ${main} "int main() { return 0; }\n")
  endif()
  add_executable(${library}_links ${main})
  target_link_libraries(${library}_links PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endfunction()

# Fails the configure when a library that stands for a folder of the table has no link probe: the
# table holds on every floor.
function(vellora_check_link_probes)
  if(VELLORA_SANITIZE)
    return()
  endif()
  get_property(folders GLOBAL PROPERTY vellora_layer_folders)
  foreach(folder IN LISTS folders)
    get_property(libraries GLOBAL PROPERTY "vellora_folder_libraries:${folder}")
    foreach(library IN LISTS libraries)
      if(NOT TARGET ${library}_links)
        message(FATAL_ERROR "${library} (${folder} in the layer table) has no link probe (vellora_link_probe)")
      endif()
    endforeach()
  endforeach()
endfunction()
