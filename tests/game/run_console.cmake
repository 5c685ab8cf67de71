# Runs the program with a scripted standard input and compares what it
# writes, byte for byte, and how it exits.
#   EXE       the program
#   INPUT     file given as standard input
#   EXPECTED  file holding the exact standard output
#   STATUS    the expected exit status
#   ERROR     text that standard error must equal (empty: nothing written)
#   OPTIONS   the program's options, if any
separate_arguments(options UNIX_COMMAND "${OPTIONS}")
execute_process(
  COMMAND "${EXE}" ${options}
  INPUT_FILE "${INPUT}"
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status
  TIMEOUT 20)
file(READ "${EXPECTED}" expected)
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; standard error: ${err}")
endif()
if(NOT err STREQUAL "${ERROR}")
  message(FATAL_ERROR "standard error was [${err}], expected [${ERROR}]")
endif()
if(NOT out STREQUAL expected)
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/actual.out" "${out}")
  message(FATAL_ERROR "standard output differs from ${EXPECTED}; see ${CMAKE_CURRENT_BINARY_DIR}/actual.out")
endif()
