# The compiler of the test programs' own sources: clang where it is installed (VELLORA_TEST_CXX;
# ./setup installs it). A test batch, template-heavy and unoptimised, compiles in half of GCC's time,
# and an edit to a wide header compiles mostly test batches. Everything else (the libraries, the test
# support, the programs and benchmarks, whose speed is measured) stays with the build's compiler, which
# also compiles the tests in the sanitizer build: CI sees both compilers' warnings on them, and the
# sanitizers' runtime is never mixed. The objects of both share libstdc++ and its ABI.
#
# vellora_test_compiler(TARGET) gives a test program its compiler launcher (cmake/compile-with), through
# the cache (CCACHE_PROGRAM) with the environment of vellora_pch_env when they are set.
set(vellora_test_cxx)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT VELLORA_SANITIZE AND NOT VELLORA_FUZZ)
  find_program(VELLORA_TEST_CXX NAMES clang++ clang++-14
    DOC "The compiler of the test programs' sources (OFF: the build's own)")
  if(VELLORA_TEST_CXX)
    set(vellora_test_cxx ${VELLORA_TEST_CXX})
  endif()
endif()

function(vellora_test_compiler name)
  set(launcher ${vellora_pch_env})
  if(vellora_test_cxx)
    list(APPEND launcher ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/compile-with ${vellora_test_cxx})
  endif()
  if(CCACHE_PROGRAM)
    list(APPEND launcher ${CCACHE_PROGRAM})
  endif()
  if(vellora_test_cxx)
    list(APPEND launcher --)
  endif()
  if(launcher)
    set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  endif()
endfunction()
