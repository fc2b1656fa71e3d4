# Install rules: the two libraries, their headers under include/QorWheel, a CMake package with
# the namespace QorWheel::, and pkg-config files for builds without CMake.
include(CMakePackageConfigHelpers)

set(QOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QorWheel)

install(TARGETS QorWheelRoll QorWheel QorWheelForms
    EXPORT QorWheelTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# Installed shared, the libraries find the roll core beside them: a program's own run path
# (RUNPATH) does not reach the libraries it loads.
set_target_properties(QorWheel QorWheelForms PROPERTIES INSTALL_RPATH "$ORIGIN")
# The QML module: its library beside the others, and the module itself (plugin, qmldir, type
# description) in a qml folder that a program adds to its import path. A static module also
# exports the plugin and the object files that Qt makes for it, which a program links in.
set(QOR_INSTALL_QUICK OFF)
if(TARGET QorWheelQuick)
    set(QOR_INSTALL_QUICK ON)
    set(QOR_QML_DIR ${CMAKE_INSTALL_LIBDIR}/qml/QorWheel)
    get_property(qor_quick_internal GLOBAL PROPERTY QOR_QUICK_INTERNAL_TARGETS)
    set_target_properties(QorWheelQuickPlugin PROPERTIES EXPORT_NAME QuickPlugin)
    install(TARGETS QorWheelQuick ${qor_quick_internal}
        EXPORT QorWheelQuickTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/QorWheelQuick)
    install(TARGETS QorWheelQuickPlugin
        EXPORT QorWheelQuickTargets
        LIBRARY DESTINATION ${QOR_QML_DIR}
        ARCHIVE DESTINATION ${QOR_QML_DIR}
        OBJECTS DESTINATION ${QOR_QML_DIR})
    install(FILES
        ${PROJECT_BINARY_DIR}/qml/QorWheel/qmldir
        ${PROJECT_BINARY_DIR}/qml/QorWheel/QorWheelQuick.qmltypes
        DESTINATION ${QOR_QML_DIR})
    # A file of their own, which the package reads only where Qt Quick is wanted and found.
    install(EXPORT QorWheelQuickTargets
        NAMESPACE QorWheel::
        DESTINATION ${QOR_CMAKE_DIR})
endif()
install(EXPORT QorWheelTargets
    NAMESPACE QorWheel::
    DESTINATION ${QOR_CMAKE_DIR})
# The folder a QML program adds to its import path, for QorWheel_QML_IMPORT_DIR.
set(QOR_QML_IMPORT_DIR ${CMAKE_INSTALL_LIBDIR}/qml)

configure_package_config_file(cmake/QorWheelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/QorWheelConfig.cmake
    INSTALL_DESTINATION ${QOR_CMAKE_DIR}
    PATH_VARS QOR_QML_IMPORT_DIR)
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
    set(QOR_PC_CFLAGS "-DQORWHEEL_STATIC_DEFINE -DQORWHEELROLL_STATIC_DEFINE")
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
