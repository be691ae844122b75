# What a failed leadernote_add_command_test says: the first record that
# differs, a record too many or missing, or the first byte that differs.
# The "command" leaves the host's file as it is, so the answer is HOST.
# Variables: SOURCE_DIR, DATA (the fixtures), WORK, COMMAND (a program that
# does nothing).
cmake_policy(VERSION 3.25)
set(cases
  "answer_utf8.txt|font_utf8.txt|record 3: got \"cn\"\\$<MS \\?\\?\\?\\?>\", want \"cn\"\\$<ＭＳ 明朝>\""
  "answer_utf8.txt|circle_more.txt|got 3 records, want 4: record 4, \"ci 0 0 1\", is missing"
  "circle_more.txt|answer_utf8.txt|got 4 records, want 3: record 4 is \"ci 0 0 1\", which is not expected"
  "answer_utf8.txt|no_mark.txt|same records, other bytes from byte 0: got ef, want 6c"
  "answer_cp932.txt|font_cp932.txt|record 2: got \"cn\"\\$<MS \\?\\?\\?\\?>\", want \"cn\"\\$<\\\\x82l\\\\x82r \\\\x96\\\\xbe\\\\x92\\\\xa9>\""
  "answer_utf8.txt|answer_utf8.txt|the answer equals")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 host)
  list(GET parts 1 expected)
  list(GET parts 2 says)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DEXE=${COMMAND} -DHOST=${DATA}/${host}
                  -DEXPECTED=${DATA}/${expected} -DWORK=${WORK} -DEMULATOR=
                  -P "${SOURCE_DIR}/cmake/leadernoteRunCommand.cmake"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  if(NOT said MATCHES "${says}")
    message(FATAL_ERROR "${host} against ${expected}: expected a message matching\n  ${says}\ngot\n  ${said}")
  endif()
  set(passed FALSE)
  if(rc EQUAL 0)
    set(passed TRUE)
  endif()
  set(same FALSE)
  if(host STREQUAL expected)
    set(same TRUE)
  endif()
  if(NOT passed STREQUAL same)
    message(FATAL_ERROR "${host} against ${expected}: exit status ${rc}")
  endif()
endforeach()
