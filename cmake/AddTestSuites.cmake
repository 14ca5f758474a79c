# Run by ctest before the tests: one ctest test per Google Test suite of ${exe}, which runs that
# suite's tests in one process (starting a test process costs more than most tests).
# Suites named in `split` get one ctest test per test instead (tests that mostly wait, so that
# they spread over the parallel slots).
# The tests of the suites named in `one_at_a_time` (SUITE:GROUP; a suite named alone is in the
# group `window`) run one at a time, across the suites of a group too (each drives a display of its
# own or plays in real time: side by side on a busy machine they starve one another); the groups
# run beside each other.
# Suites named in `costs` (SUITE:SECONDS) start before the others, the longest first: their tests
# get the ctest COST of those seconds. The tests of `one_at_a_time` start before all of them (their
# COST raised by kOneAtATimeCost): one after the other each group fills one slot from the first
# minute, where started last (a fresh build has no times of earlier runs) they ran alone at the end
# while the other slots stood idle.
# Suites named in `skip` get no ctest test.
# Set by the including file: exe, env (one NAME=VALUE), workdir, split (a list of suites),
# one_at_a_time (SUITE:GROUP entries), costs, skip (a list of suites).
if(NOT EXISTS "${exe}")
  add_test("${exe}_NOT_BUILT" "${exe}_NOT_BUILT")
  return()
endif()
execute_process(COMMAND "${exe}" --gtest_list_tests
  WORKING_DIRECTORY "${workdir}" OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(WARNING "${exe} --gtest_list_tests failed (${rc}): ${errors}")
  add_test("${exe}_LISTING_FAILED" "${exe}" --gtest_list_tests)
  return()
endif()
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(kOneAtATimeCost 1000)
# The ctest test `name` of suite `suite`: its environment, folder, cost and lock.
function(vellora_suite_test_properties name suite)
  set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${env}" WORKING_DIRECTORY "${workdir}")
  set(cost 0)
  if(DEFINED cost_of_${suite})
    set(cost ${cost_of_${suite}})
  endif()
  if(DEFINED group_of_${suite})
    math(EXPR cost "${cost} + ${kOneAtATimeCost}")
    set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK one_at_a_time_${group_of_${suite}})
  endif()
  if(NOT cost EQUAL 0)
    set_tests_properties("${name}" PROPERTIES COST ${cost})
  endif()
endfunction()
foreach(entry IN LISTS one_at_a_time)
  if(entry MATCHES "^([^:]+):(.+)$")
    set(group_of_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  else()
    set(group_of_${entry} window)
  endif()
endforeach()
foreach(entry IN LISTS costs)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 seconds)
  set(cost_of_${name} ${seconds})
endforeach()
set(suite "")
set(split_suite FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^  ([^ ]+)")
    # A test line of the current suite: "  Name" or "  Name/0  # GetParam() = …".
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(split_suite AND NOT test MATCHES "\\.DISABLED_")
      add_test("${test}" "${exe}" "--gtest_filter=${test}")
      vellora_suite_test_properties("${test}" "${suite}")
    endif()
    continue()
  endif()
  # A suite line starts at the first column: "Suite." or "Prefix/Suite/0.  # TypeParam = …".
  set(split_suite FALSE)
  if(NOT line MATCHES "^([^ .#][^ .]*)\\.")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  list(FIND skip "${suite}" skipped)
  if(suite MATCHES "^DISABLED_|/DISABLED_" OR skipped GREATER -1)
    continue()
  endif()
  list(FIND split "${suite}" found)
  if(found GREATER -1)
    set(split_suite TRUE)
  else()
    add_test("${suite}" "${exe}" "--gtest_filter=${suite}.*")
    vellora_suite_test_properties("${suite}" "${suite}")
  endif()
endforeach()
