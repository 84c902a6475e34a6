# The committed picture of the layers is what layer_check makes now:
# cmake -DTOOL=... -DSOURCE_DIR=... -DSCRATCH=... -P check_architecture_picture.cmake
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${TOOL} --picture ${SCRATCH}/architecture.svg ${SOURCE_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "layer_check failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/architecture.svg
                        ${SOURCE_DIR}/docs/images/architecture.svg RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "docs/images/architecture.svg is not what the include lines make now; remake it with: "
                      "cmake --build build-test --target update_architecture_picture")
endif()
