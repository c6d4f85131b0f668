# Release packages, made by running cpack in a build tree: a .tar.gz and a .deb on
# Linux, a .zip on Windows. They hold what the install rules install.
set(CPACK_PACKAGE_CONTACT "product-report maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>")
set(CPACK_PACKAGE_DESCRIPTION
    "A small command-line program that writes the line 6 multiplied by 8 is 48 and exits with status 0, whatever happens to its standard output.")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    # Depends follows from what the binary links dynamically, if anything.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
