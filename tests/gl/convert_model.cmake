# Converts one model with the real program through its dialogue, as a user at a console would:
#   cmake -DTESSARIN=program -DMODEL=file.ase -DKIND=1|2|3 -DDIR=folder -P convert_model.cmake
# The model is copied to DIR/m.ase (a name well inside the dialogue's 19 characters), an old
# DIR/m.cpp is removed (the program never overwrites), and the two answers are typed on standard
# input in a new session, so no terminal is there for the closing key wait. Fails unless the
# program printed no error and wrote DIR/m.cpp.
file(MAKE_DIRECTORY "${DIR}")
file(COPY_FILE "${MODEL}" "${DIR}/m.ase")
file(REMOVE "${DIR}/m.cpp")
file(WRITE "${DIR}/answers.txt" "m.ase\n${KIND}\n")
execute_process(
    COMMAND setsid -w "${TESSARIN}"
    INPUT_FILE "${DIR}/answers.txt"
    WORKING_DIRECTORY "${DIR}"
    OUTPUT_VARIABLE console
    ERROR_VARIABLE errors
    RESULT_VARIABLE status
    TIMEOUT 300)
if(NOT status EQUAL 0 OR console MATCHES "Error" OR NOT EXISTS "${DIR}/m.cpp")
    file(REMOVE "${DIR}/m.cpp")
    message(FATAL_ERROR "converting ${MODEL} into kind ${KIND} failed (status ${status}):\n"
        "${console}${errors}")
endif()
