# leadernote_add_command_test(NAME <test> TARGET <executable target>
#                             HOST <host file> EXPECTED <answer file>)
#
# A CTest test of the real program as the host runs it: the executable and the
# host file (as JWC_TEMP.TXT) are copied into a fresh folder of the build tree,
# the program is started there without arguments from another folder (through
# CMAKE_CROSSCOMPILING_EMULATOR, such as Wine, when cross-compiling), and the
# file it leaves must equal EXPECTED byte for byte. When it does not, the test
# says where, as the harness does: the first record that differs (its number,
# the record got and the one wanted; in an answer without the UTF-8 mark the
# bytes outside printable ASCII as \xNN), a record too many or missing, or,
# with the same records, the first byte that differs. Relative paths are taken
# from the current source folder. Under Wine the test gets the Japanese locale
# (leadernote_set_test_locale) and Wine's own messages are turned off
# (WINEDEBUG=-all). Part of the leadernote package.
#
# leadernote_set_test_locale(<test>...)
#
# When the tests run under Wine (CMAKE_CROSSCOMPILING_EMULATOR names wine),
# gives them LC_ALL=ja_JP.UTF-8: Wine takes the ANSI code page from LC_ALL
# (LANG is not enough), and only then is it 932, as on the host's Japanese
# Windows. A host file without a byte-order mark is read in that code page.
# Elsewhere nothing changes: the Linux build always uses code page 932.
function(leadernote_set_test_locale)
  foreach(part IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    get_filename_component(name "${part}" NAME)
    if(name MATCHES "^wine")
      set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT LC_ALL=ja_JP.UTF-8)
      return()
    endif()
  endforeach()
endfunction()

function(leadernote_add_command_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;TARGET;HOST;EXPECTED" "")
  foreach(key NAME TARGET HOST EXPECTED)
    if(NOT arg_${key})
      message(FATAL_ERROR "leadernote_add_command_test: ${key} is missing")
    endif()
  endforeach()
  get_filename_component(host "${arg_HOST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(expected "${arg_EXPECTED}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  add_test(NAME ${arg_NAME} COMMAND ${CMAKE_COMMAND}
    "-DEXE=$<TARGET_FILE:${arg_TARGET}>" "-DHOST=${host}" "-DEXPECTED=${expected}"
    "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}"
    "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
    -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/leadernoteRunCommand.cmake")
  leadernote_set_test_locale(${arg_NAME})
  # Wine reports what it lacks ("err:" lines, a score a run) on the test's output.
  foreach(part IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
    get_filename_component(name "${part}" NAME)
    if(name MATCHES "^wine")
      set_property(TEST ${arg_NAME} APPEND PROPERTY ENVIRONMENT WINEDEBUG=-all)
      break()
    endif()
  endforeach()
endfunction()
