# Install rules: the two libraries, their headers under include/QorWheel, a CMake package with
# the namespace QorWheel::, and pkg-config files for builds without CMake.
include(CMakePackageConfigHelpers)

set(QOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QorWheel)

install(TARGETS QorWheel QorWheelForms
    EXPORT QorWheelTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT QorWheelTargets
    NAMESPACE QorWheel::
    DESTINATION ${QOR_CMAKE_DIR})

configure_package_config_file(cmake/QorWheelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/QorWheelConfig.cmake
    INSTALL_DESTINATION ${QOR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QorWheelConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/QorWheelConfig.cmake
    ${PROJECT_BINARY_DIR}/QorWheelConfigVersion.cmake
    DESTINATION ${QOR_CMAKE_DIR})

# A static build's headers must be told that nothing is imported from a shared library.
set(QOR_PC_CFLAGS "")
set(QOR_PC_FORMS_CFLAGS "")
if(NOT BUILD_SHARED_LIBS)
    set(QOR_PC_CFLAGS -DQORWHEEL_STATIC_DEFINE)
    set(QOR_PC_FORMS_CFLAGS -DQORWHEELFORMS_STATIC_DEFINE)
endif()
# Relocatable: the prefix is found from where the .pc file stands, so an install with --prefix
# or DESTDIR works as well.
file(RELATIVE_PATH QOR_PC_PREFIX_FROM_PCDIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" QOR_PC_PREFIX_FROM_PCDIR "${QOR_PC_PREFIX_FROM_PCDIR}")
foreach(pc QorWheel QorWheelForms)
    configure_file(cmake/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/QorWheel)
