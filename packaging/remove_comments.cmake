# Run by CPack on the packages' files before it splits the executables' debug symbols off: the
# executables lose their .comment section, the compilers' version strings, as Debian's own
# packages do. CPACK_DAXO_GAMES_DIR is the executables' folder under the root.
find_program(daxo_objcopy objcopy REQUIRED)
file(GLOB daxo_executables "${CPACK_TEMPORARY_DIRECTORY}/*/${CPACK_DAXO_GAMES_DIR}/*")
foreach(executable IN LISTS daxo_executables)
  execute_process(COMMAND "${daxo_objcopy}" --remove-section=.comment "${executable}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${executable}")
  endif()
endforeach()
