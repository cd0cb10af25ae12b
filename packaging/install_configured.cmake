# Configures a template at install time and installs the result. The paths written into it are
# those under the install prefix in force then, which `cmake --install --prefix` and CPack set
# after the configuration. Included by the install(CODE) rules of daxo_install_configured() in
# packaging/CMakeLists.txt, which set:
#   daxo_values       the file of the configuration's values (the version, the directories)
#   daxo_template     the template, with @VARIABLE@ references
#   daxo_output       the result in the build tree
#   daxo_destination  the directory it goes to, relative to the prefix or absolute
#   daxo_gzip         gzip, to install the result compressed as OUTPUT.gz; empty to install it
#                     as it is

include("${daxo_values}")
# The directories, relative to the prefix as GNUInstallDirs gives them, as full paths.
foreach(name GAMES MAN DATA DOC)
  set(DAXO_${name}_PATH "${daxo_${name}_dir}")
  if(NOT IS_ABSOLUTE "${DAXO_${name}_PATH}")
    set(DAXO_${name}_PATH "${CMAKE_INSTALL_PREFIX}/${DAXO_${name}_PATH}")
  endif()
endforeach()
configure_file("${daxo_template}" "${daxo_output}" @ONLY)

set(daxo_installed "${daxo_output}")
if(daxo_gzip)
  # -n keeps the name and the time out of the file, so the same input makes the same bytes.
  set(daxo_installed "${daxo_output}.gz")
  execute_process(COMMAND "${daxo_gzip}" -9nc "${daxo_output}" OUTPUT_FILE "${daxo_installed}"
                  RESULT_VARIABLE daxo_status)
  if(NOT daxo_status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${daxo_output}")
  endif()
endif()

if(NOT IS_ABSOLUTE "${daxo_destination}")
  set(daxo_destination "${CMAKE_INSTALL_PREFIX}/${daxo_destination}")
endif()
file(INSTALL DESTINATION "${daxo_destination}" TYPE FILE FILES "${daxo_installed}")
