# The tests' labels and the helpers that give every test its own. Included
# by the top CMakeLists.txt, so tests/ and fuzz/ both see them.
#
# The labels a test carries, for choosing a tier with `ctest -L` / `-LE`:
#   unit      needs nothing outside the test program but the test service and
#             the small programs the build makes
#   firebird  needs the local Firebird test server (such a test requires the
#             fixture firebird_server, which starts it)
#   e2e       runs the built programs as processes, end to end
#   faults    the fault suite (tests/faults)
#   windows   drives the window programs' Qt windows (offscreen or under Xvfb)
#   package   builds, installs and purges the Debian package
#   slow      takes over about 20 s
# scripts/test-fast.sh runs what is neither e2e, faults, windows, package nor
# slow; scripts/test.sh runs everything.
set(QUILMORA_TEST_LABELS unit firebird e2e faults windows package slow)

# Checks a list of labels against QUILMORA_TEST_LABELS.
function(quilmora_check_labels where)
  if(NOT ARGN)
    message(FATAL_ERROR "${where}: no LABELS")
  endif()
  foreach(label IN LISTS ARGN)
    if(NOT label IN_LIST QUILMORA_TEST_LABELS)
      message(FATAL_ERROR "${where}: unknown label '${label}' (known: ${QUILMORA_TEST_LABELS})")
    endif()
  endforeach()
endfunction()

# The fixtures a test with the labels ARGN requires, into `out`: the Firebird
# server's (firebird_server) for a `firebird` test; in the cross build, whose
# tests run under Wine, the held desktop of the Wine session they share
# (wine_desktop, tests/support/CMakeLists.txt).
function(quilmora_test_fixtures out)
  set(fixtures)
  if("firebird" IN_LIST ARGN)
    list(APPEND fixtures firebird_server)
  endif()
  if(CMAKE_CROSSCOMPILING)
    list(APPEND fixtures wine_desktop)
  endif()
  set(${out} "${fixtures}" PARENT_SCOPE)
endfunction()

# Gives the tests gtest_discover_tests lists in the variable `list_var` the
# labels ARGN and the fixtures those require. They are set by a file ctest
# reads after the discovered tests' own, since the discovery passes no
# property value that is itself a list.
function(quilmora_label_discovered list_var)
  quilmora_test_fixtures(fixtures ${ARGN})
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${list_var}_labels.cmake)
  file(WRITE ${file} "if(NOT \"\${${list_var}}\" STREQUAL \"\")\n"
                     "  set_tests_properties(\${${list_var}} PROPERTIES LABELS \"${ARGN}\"\n"
                     "                       FIXTURES_REQUIRED \"${fixtures}\")\n"
                     "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# A Windows test program that crashes under Wine fails its test (here and in
# quilmora_test) even where Wine's crash handler (winedbg), which prints the
# crash report, leaves it with exit status 0, as it has done for a crash
# inside the system's own code.
if(CMAKE_CROSSCOMPILING)
  set(QUILMORA_CRASH_FAILS FAIL_REGULAR_EXPRESSION "wine: Unhandled ")
endif()

# quilmora_add_test(<name> LABELS <labels>... COMMAND <command>...): a test
# that is not a gtest program, with its labels and the fixtures they require.
function(quilmora_add_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;COMMAND" ${ARGN})
  quilmora_check_labels(${name} ${ARG_LABELS})
  quilmora_test_fixtures(fixtures ${ARG_LABELS})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" FIXTURES_REQUIRED "${fixtures}"
                                          ${QUILMORA_CRASH_FAILS})
endfunction()
