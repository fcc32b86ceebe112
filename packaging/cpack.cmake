# `make package`: a Debian package of everything installed, built into the
# build folder. Its library dependencies are read from the binaries
# (dpkg-shlibdeps); only what no binary links to is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velunor)
set(CPACK_PACKAGE_VENDOR "The Velunor developers")
set(CPACK_PACKAGE_CONTACT "${VELUNOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "address book with a Turkish interface")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Velunor is a single-user desktop address book with a Turkish interface.\n"
  "One window shows the current contact in twelve labelled fields beside a\n"
  "list of first names and surnames; a toolbar and a pop-up menu move through\n"
  "the contacts and add, edit, save, cancel and delete them, and a filter\n"
  "narrows the list by first name or surname. The contacts live in one SQLite\n"
  "file, data1.cds.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELUNOR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELUNOR_WEB_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts that stand in for the window's "MS Sans Serif" and "Times New Roman";
# Qt's wayland plugin, for a window of its own in a Wayland session.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-dejavu-core, qt6-wayland")
# Qt's translations of its own texts (context menus, the file chooser), which
# both programs load for the desktop's language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
