# Builds basic.lib, the dump of the basic library, by starting the built
# norva on a staged root that holds basic.spc alone: start-up reads
# basic.spc and dumps it to basic.lib beside it.  The library must then be
# strictly newer than basic.spc to the second, since start-up compares the
# two files' dates (whole seconds) and merges only a newer library.
#
#   cmake -DNORVA=<norva> -DSPC=<basic.spc> -DSTAGE=<root> -P make-basic-lib.cmake
#   cmake -DSTAMP_DIR=<root>/lib -P make-basic-lib.cmake   (only the dates)

# Sets the modification time of lib to one second after spc's when it is
# not later already.
function(make_newer lib spc)
  file(TIMESTAMP ${spc} spc_time "%s" UTC)
  file(TIMESTAMP ${lib} lib_time "%s" UTC)
  if(lib_time GREATER spc_time)
    return()
  endif()
  math(EXPR newer "${spc_time} + 1")
  execute_process(COMMAND touch -d @${newer} ${lib} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot set the date of ${lib}")
  endif()
endfunction()

if(DEFINED STAMP_DIR)
  make_newer(${STAMP_DIR}/basic.lib ${STAMP_DIR}/basic.spc)
  return()
endif()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/lib)
# file(COPY) keeps the source's date, as an installation does.
file(COPY ${SPC} DESTINATION ${STAGE}/lib)
execute_process(COMMAND ${CMAKE_COMMAND} -E env NORVAROOT=${STAGE} ${NORVA} -n
  INPUT_FILE /dev/null OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${STAGE}/lib/basic.lib OR NOT output STREQUAL "")
  message(FATAL_ERROR "norva did not dump the basic library (status ${status}):\n${output}")
endif()
make_newer(${STAGE}/lib/basic.lib ${STAGE}/lib/basic.spc)
