# The committed pictures of the user's guide are what the tool makes now:
# cmake -DTOOL=... -DSOURCE_DIR=... -DSCRATCH=... -P check_pictures.cmake
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${TOOL} ${SOURCE_DIR} ${SCRATCH} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "screen_pictures failed (${status})")
endif()
foreach(name console.svg plot.svg)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${name} ${SOURCE_DIR}/docs/images/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "docs/images/${name} is not what the run makes now; remake the pictures with: "
                        "cmake --build build-test --target update_docs_pictures")
  endif()
endforeach()
