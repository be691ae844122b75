# Runs one external command as the host would (see leadernoteCommandTest.cmake).
# Variables: EXE, HOST, EXPECTED, WORK, EMULATOR (may be empty).
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/command" "${WORK}/elsewhere")
get_filename_component(exe_name "${EXE}" NAME)
file(COPY "${EXE}" DESTINATION "${WORK}/command")
file(COPY_FILE "${HOST}" "${WORK}/command/JWC_TEMP.TXT")
# Started from another folder: the command must find the file beside itself.
execute_process(COMMAND ${EMULATOR} "${WORK}/command/${exe_name}"
                WORKING_DIRECTORY "${WORK}/elsewhere" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${exe_name} ended with ${rc}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/command/JWC_TEMP.TXT" "${EXPECTED}"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the answer ${WORK}/command/JWC_TEMP.TXT differs from ${EXPECTED}")
endif()
message(STATUS "${exe_name}: the answer equals ${EXPECTED}")
