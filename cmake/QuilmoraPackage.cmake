# The Debian package of the programs, for stores and offices that run the
# synchronizer on a Linux server: `cpack` in the build folder makes
# quilmora_<version>_<arch>.deb. The programs go to /opt/quilmora/bin side by
# side; quilmora-sync runs as the systemd service quilmora-sync, as its own
# system user, with its program folder in /var/lib/quilmora (the maintainer
# scripts in packaging/debian make the user and the folder).
#
# The service's unit is installed only into the package (its component is
# left out of a plain `cmake --install`, which must not touch the system's
# unit folder).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/quilmora-sync.service
        DESTINATION /lib/systemd/system COMPONENT service EXCLUDE_FROM_ALL)
# The README and the document on running the programs, the package included.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/status.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quilmora COMPONENT programs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quilmora)
set(CPACK_PACKAGE_VENDOR "Quilmora")
set(CPACK_PACKAGE_CONTACT "Quilmora store synchronizer team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Store synchronizer between a Firebird ERP and the Quilmora service")
set(CPACK_PACKAGE_DESCRIPTION "quilmora-sync posts the ERP's sale receipts, cancellations and daily closings to \
the Quilmora service, honours its resend requests and stores its promotions; QuilmoraAPI and GuardianQuilmora are \
the desktop programs of the same synchronizer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/quilmora)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL programs service)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
