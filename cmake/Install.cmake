# Installation and packaging: the programs, their manual pages (built from
# docs/man/*.1.md with pandoc), the documents and the example design, and the
# bash completions. `cpack -G DEB` in the build directory makes a Debian
# package of the same files.
include(GNUInstallDirs)

install(TARGETS pavo pictool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages: one markdown source each, turned into roff at build time.
find_program(PANDOC_EXECUTABLE pandoc)
set(PAVO_MAN_PAGES "")
if(PANDOC_EXECUTABLE)
  foreach(page IN ITEMS pavo pictool)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.md)
    set(output ${PROJECT_BINARY_DIR}/man/${page}.1)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${PANDOC_EXECUTABLE} --standalone --from markdown-smart --to man
              --variable "footer=pavo ${PROJECT_VERSION}" --output ${output} ${source}
      DEPENDS ${source}
      COMMENT "Building manual page ${page}.1"
      VERBATIM)
    list(APPEND PAVO_MAN_PAGES ${output})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${PAVO_MAN_PAGES})
  install(FILES ${PAVO_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "pandoc not found: the manual pages pavo.1 and pictool.1 are not built or installed")
endif()

# Documents, laid out as in the source tree so that their links hold.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/drawing-guide.md docs/output-format.md docs/pic-text-format.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES examples/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The example design: its text sources and the picture files built from them,
# side by side, so that `pavo RADIOp1 p lib` runs in that directory.
install(DIRECTORY examples/radio/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/radio
        FILES_MATCHING PATTERN "*.txt")
install(DIRECTORY ${PROJECT_BINARY_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/radio
        FILES_MATCHING PATTERN "*.pic" PATTERN "CMakeFiles" EXCLUDE)

# Completions, where bash-completion loads them on demand (by command name).
install(FILES tools/completion/pavo tools/completion/pictool
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The Debian package.
set(PAVO_PACKAGE_CONTACT "PAVO developers <pavo@localhost>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_NAME pavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PAVO_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "netlister for schematics drawn with an old DOS drawing program")
set(CPACK_PACKAGE_DESCRIPTION
    "PAVO reads the pages of a schematic drawing made with an old DOS drawing\n"
    "program, loads the parts from a part library directory, follows the wires\n"
    "from pin to pin and writes a netlist and a reference list. pictool builds\n"
    "picture files from a readable text description and dumps them as text.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
find_program(DPKG_SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_EXECUTABLE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
include(CPack)
