# Unity batches grouped by the wide headers each file reaches.
#
# A unity batch is compiled again whole when any of its files must be. The widest headers, named in
# VELLORA_UNITY_HEADERS as NAME=PATH pairs (PATH from the source root), sort a target's sources by
# which of them each file reaches through the tree's quoted includes: the files are split by the
# first header into those that reach it and the others, each half by the next header, and so on;
# each part takes batches of its own, so an edit to a header compiles the parts that reach it and
# few others. A part's batches are named after the headers its files reach (screens_0,
# views_errors_1, rest_0). A batch costs a parse of the headers its files share besides its files:
# the files that reach the first header (the view) share wide ones, so that part is split further
# only where that adds no batch, or one while the files an edit to the splitting header then leaves
# out fill a quarter of one.
#
# The quoted include lines of every file the scan reads are a dependency of the configuration
# (vellora_unity_depends, called once after the last target): an edit that changes them (a new
# include of a wide header, say) runs CMake again before the build and the file moves to its batch;
# an edit that leaves them as they were (a declaration added to a header) does not.

# Whether `file` reaches `header` (a path from the source root) through quoted includes, into out_var.
function(vellora_reaches file header out_var)
  get_property(known GLOBAL PROPERTY "vellora_reach:${header}:${file}" SET)
  if(known)
    get_property(value GLOBAL PROPERTY "vellora_reach:${header}:${file}")
    set(${out_var} ${value} PARENT_SCOPE)
    return()
  endif()
  # Marked first, so an include cycle ends here.
  set_property(GLOBAL PROPERTY "vellora_reach:${header}:${file}" OFF)
  set(value OFF)
  file(STRINGS ${file} includes REGEX "^#include \"")
  set_property(GLOBAL APPEND PROPERTY vellora_scanned_files ${file})
  foreach(line ${includes})
    if(line MATCHES "^#include \"([^\"]+)\"")
      if(CMAKE_MATCH_1 STREQUAL header)
        set(value ON)
      elseif(EXISTS ${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1})
        vellora_reaches(${CMAKE_SOURCE_DIR}/${CMAKE_MATCH_1} ${header} value)
      endif()
      if(value)
        break()
      endif()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY "vellora_reach:${header}:${file}" ${value})
  set(${out_var} ${value} PARENT_SCOPE)
endfunction()

# The number of batches of at most batch_size files that `count` files take.
function(vellora_unity_batch_count count batch_size out_var)
  set(batches 1)
  if(batch_size GREATER 0)
    math(EXPR batches "(${count} + ${batch_size} - 1) / ${batch_size}")
  endif()
  set(${out_var} ${batches} PARENT_SCOPE)
endfunction()

# Gives `files` (ARGN) to batches named after `name`, split by the headers left in `headers` (see
# above); `thrifty`: split only where that pays.
function(vellora_unity_part target batch_size thrifty name headers)
  set(files ${ARGN})
  if(NOT files)
    return()
  endif()
  if(NOT headers)
    # The files spread evenly over the part's batches.
    list(LENGTH files count)
    vellora_unity_batch_count(${count} ${batch_size} batches)
    set(index 0)
    foreach(src ${files})
      math(EXPR batch "${index} * ${batches} / ${count}")
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${target}_${name}_${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
    return()
  endif()
  set(first OFF)
  if("${headers}" STREQUAL "${VELLORA_UNITY_HEADERS}")
    set(first ON)
  endif()
  list(POP_FRONT headers entry)
  string(REPLACE "=" ";" entry "${entry}")
  list(GET entry 0 header_name)
  list(GET entry 1 header)
  set(hot)
  set(cold)
  foreach(src ${files})
    vellora_reaches(${src} ${header} reaches)
    if(reaches)
      list(APPEND hot ${src})
    else()
      list(APPEND cold ${src})
    endif()
  endforeach()
  set(hot_name ${name}_${header_name})
  if(name STREQUAL "rest")
    set(hot_name ${header_name})
  endif()
  list(LENGTH hot count_hot)
  list(LENGTH cold count_cold)
  set(apart ON)
  if(count_hot EQUAL 0 OR count_cold EQUAL 0)
    set(apart OFF)
  elseif(thrifty AND batch_size GREATER 0)
    vellora_unity_batch_count(${count_hot} ${batch_size} batches_hot)
    vellora_unity_batch_count(${count_cold} ${batch_size} batches_cold)
    list(LENGTH files count)
    vellora_unity_batch_count(${count} ${batch_size} batches_together)
    math(EXPR added "${batches_hot} + ${batches_cold} - ${batches_together}")
    math(EXPR quarter "${batch_size} / 4")
    if(added GREATER 1 OR (added EQUAL 1 AND count_cold LESS quarter))
      set(apart OFF)
    endif()
  endif()
  set(hot_thrifty ${thrifty})
  if(first)
    set(hot_thrifty ON)
  endif()
  if(apart)
    vellora_unity_part(${target} ${batch_size} ${hot_thrifty} ${hot_name} "${headers}" ${hot})
    vellora_unity_part(${target} ${batch_size} ${thrifty} ${name} "${headers}" ${cold})
  elseif(count_cold EQUAL 0)
    vellora_unity_part(${target} ${batch_size} ${hot_thrifty} ${hot_name} "${headers}" ${files})
  else()
    vellora_unity_part(${target} ${batch_size} ${thrifty} ${name} "${headers}" ${files})
  endif()
endfunction()

# Puts the target's sources in unity batches of at most batch_size files (0: one batch per part).
function(vellora_unity_batches target batch_size)
  get_target_property(srcs ${target} SOURCES)
  vellora_unity_part(${target} ${batch_size} OFF rest "${VELLORA_UNITY_HEADERS}" ${srcs})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

# The include lines of the files the scans read as a dependency of the configuration: call once,
# after the last target. A build step remakes their stamp from the files whenever one of them
# changes, but rewrites it only when the lines differ (Ninja then takes the stamp as unchanged):
# CMake runs again on a changed include, not on every edit of a header the scans read.
function(vellora_unity_depends)
  get_property(scanned GLOBAL PROPERTY vellora_scanned_files)
  if(NOT scanned)
    return()
  endif()
  set(files)
  foreach(file ${scanned})
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND files ${file})
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(dir ${CMAKE_BINARY_DIR}/CMakeFiles)
  string(REPLACE ";" "\n" lines "${files}\n")
  set(list_file ${dir}/vellora_scanned_files.txt)
  file(WRITE ${list_file} "${lines}")
  set(stamp ${dir}/vellora_includes.stamp)
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/include-stamp)
  execute_process(COMMAND ${script} ${list_file} ${stamp} COMMAND_ERROR_IS_FATAL ANY)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${script} ${list_file} ${stamp} ${stamp}.d
    DEPFILE ${stamp}.d
    COMMENT "Checking the include lines the unity batches follow")
  add_custom_target(vellora_include_stamp DEPENDS ${stamp})
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${stamp})
endfunction()

# Compile options for the files of `target` that reach `header` (a path from the source root), and
# for them only: on the files themselves, or, in unity batches, on their batches (the header is one
# of VELLORA_UNITY_HEADERS, so a batch of such files holds no other). Call after the batches are set.
function(vellora_options_where_reached target header)
  set(options ${ARGN})
  get_target_property(srcs ${target} SOURCES)
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity AND NOT "${VELLORA_UNITY_HEADERS}" MATCHES "=${header}(;|$)")
    message(FATAL_ERROR "vellora_options_where_reached: ${header} does not split the unity batches")
  endif()
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batches)
  foreach(src ${srcs})
    vellora_reaches(${src} ${header} reaches)
    if(NOT reaches)
      continue()
    endif()
    if(unity)
      get_source_file_property(group ${src} TARGET_DIRECTORY ${target} UNITY_GROUP)
      list(APPEND batches ${binary_dir}/CMakeFiles/${target}.dir/Unity/unity_${group}_cxx.cxx)
    else()
      set_property(SOURCE ${src} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${options})
    endif()
  endforeach()
  if(batches)
    list(REMOVE_DUPLICATES batches)
    set_property(SOURCE ${batches} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${options})
  endif()
endfunction()
