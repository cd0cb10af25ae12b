# The web build's package, daxo-web: the page's files (installed by src/platform/web/ into
# share/daxo-web) with the copyright file and the changelog. The files are the same on every
# architecture and need nothing to run but a web server or a browser, so the package is
# architecture all and depends on nothing.
daxo_install_documents(web ${CMAKE_INSTALL_DATAROOTDIR}/doc/daxo-web)
# lintian takes any index.html for a document outside the documents' folder.
install(FILES daxo-web.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME daxo-web COMPONENT web)

set(CPACK_PACKAGE_NAME daxo-web)
set(CPACK_COMPONENTS_ALL web)
set(CPACK_DEBIAN_WEB_PACKAGE_NAME daxo-web)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_WEB_DESCRIPTION "football shooting game for two at one keyboard (web page)
DAXO is a small football shooting game with German screen texts, as it was
played on a PC console. Two people share one keyboard: one shoots at the net,
the other keeps it.
.
This package holds the game as a web page (WebAssembly) in /usr/share/daxo-web,
a folder of static files that any web server serves as it is. A game hosted
with daxo --host or daxo-window --host serves it from there, so that a browser
can join the game by its link.")
include(CPack)
