# Run by CPack after it made the packages: each debug-symbol package (NAME-dbgsym_*.ddeb) is put
# right as Debian's own are. CPack lists its files in md5sums by their paths in the build tree,
# where dpkg wants them relative to the root, and gives it no documents; like Debian's, it gets
# usr/share/doc/NAME-dbgsym as a link to the documents of NAME, on which it depends.
find_program(daxo_dpkg_deb dpkg-deb REQUIRED)

function(daxo_run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(file_name "${package}" NAME)
  if(NOT file_name MATCHES "^(.+)-dbgsym_[^_]+_[^_]+\\.ddeb$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  daxo_run("${daxo_dpkg_deb}" --raw-extract "${package}" "${tree}")

  file(READ "${tree}/DEBIAN/md5sums" sums)
  string(REGEX REPLACE "  /[^\n]*-dbgsym/" "  " sums "${sums}")
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")

  file(MAKE_DIRECTORY "${tree}/usr/share/doc")
  file(CREATE_LINK "${name}" "${tree}/usr/share/doc/${name}-dbgsym" SYMBOLIC)

  file(REMOVE "${package}")
  daxo_run("${daxo_dpkg_deb}" --root-owner-group -Zgzip --build "${tree}" "${package}")
  file(REMOVE_RECURSE "${tree}")
endforeach()
