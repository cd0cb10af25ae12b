# The changelog keeps an entry for every version, the newest first; the newest must be the
# project's version of its day, so that a new version cannot be made without its entry. Included
# by packaging/CMakeLists.txt, and run alone by its test:
#
#   cmake -DDAXO_CHANGELOG=FILE -DDAXO_VERSION=X.Y.Z -DDAXO_DATE="Thu, 24 Dec 2026 00:00:00 +0000"
#         -P changelog_check.cmake
file(STRINGS "${DAXO_CHANGELOG}" daxo_changelog_lines)
set(daxo_newest_version "")
set(daxo_newest_date "")
foreach(line IN LISTS daxo_changelog_lines)
  if(daxo_newest_version STREQUAL "" AND line MATCHES "^daxo \\(([^)]+)\\) ")
    set(daxo_newest_version "${CMAKE_MATCH_1}")
  elseif(NOT daxo_newest_version STREQUAL "" AND line MATCHES "^ -- .+>  (.+)$")
    set(daxo_newest_date "${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
if(NOT daxo_newest_version STREQUAL DAXO_VERSION OR NOT daxo_newest_date STREQUAL DAXO_DATE)
  message(FATAL_ERROR "${DAXO_CHANGELOG}: the newest entry is version '${daxo_newest_version}' of "
                      "'${daxo_newest_date}', the project is version '${DAXO_VERSION}' of "
                      "'${DAXO_DATE}': add the version's entry above the others")
endif()
