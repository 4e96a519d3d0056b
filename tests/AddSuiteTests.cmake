# Run by CTest before the tests: registers one test per GoogleTest suite of
# a test executable, each running the executable with a filter for its
# suite, so that a run starts one process per suite instead of one per test
# case. The list is made again only when the executable is newer than it.
#
# Set by the including file: QEL_SUITE_EXECUTABLE, QEL_SUITE_PREFIX (the
# executable's name, put before each suite's), QEL_SUITE_WORKING_DIR,
# QEL_SUITE_LABELS, QEL_SUITE_ENVIRONMENT and QEL_SUITE_LIST (the generated
# file of tests).

if(NOT EXISTS "${QEL_SUITE_EXECUTABLE}")
  add_test("${QEL_SUITE_PREFIX}_NOT_BUILT" "${QEL_SUITE_PREFIX}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${QEL_SUITE_LIST}" OR
   NOT "${QEL_SUITE_LIST}" IS_NEWER_THAN "${QEL_SUITE_EXECUTABLE}" OR
   NOT "${QEL_SUITE_LIST}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
  execute_process(
    COMMAND "${QEL_SUITE_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${QEL_SUITE_WORKING_DIR}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 30)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${QEL_SUITE_EXECUTABLE} could not list its tests (${result})")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(content "")
  foreach(line IN LISTS lines)
    # Suite lines end in a dot; a typed or parameterised suite's may carry
    # a comment after it. Test lines are indented, other lines have no dot.
    if(NOT line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      continue()
    endif()
    set(suite "${CMAKE_MATCH_1}")
    set(name "${QEL_SUITE_PREFIX}.${suite}")
    set(filter "${suite}.*")
    string(APPEND content
      "add_test([==[${name}]==] [==[${QEL_SUITE_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES\n"
      "  WORKING_DIRECTORY [==[${QEL_SUITE_WORKING_DIR}]==]\n"
      "  LABELS [==[${QEL_SUITE_LABELS}]==]\n"
      "  ENVIRONMENT [==[${QEL_SUITE_ENVIRONMENT}]==])\n")
    if(suite MATCHES "^DISABLED_|/DISABLED_")
      string(APPEND content "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
    endif()
  endforeach()
  file(WRITE "${QEL_SUITE_LIST}" "${content}")
endif()
include("${QEL_SUITE_LIST}")
