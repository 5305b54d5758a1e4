# The Debian package of the program: `cpack -G DEB` in the build folder (or the `package` target)
# makes qeta-zudadir_<version>_<arch>.deb from the install rules (host/packaging.cmake). Its
# dependencies are read from the executable's shared libraries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME qeta-zudadir)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Qeta Zudadir developers")
set(CPACK_PACKAGE_CONTACT "Qeta Zudadir developers <contact@qeta-zudadir.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline study companion for secondary-school learners")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "Lesson notes, multiple-choice quizzes marked with a grade and a verdict,
results and statistics, a spaced review of past mistakes, reference pages and
a small arithmetic game, for the classes of secondary school. Everything it
shows is built into the program, which needs no network; scores are kept per
user and can be carried to another computer as a file.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The web view plays the start-up and verdict sounds (MP3) through these GStreamer plugins.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
