# Finds what the PyQt6 bindings need: sip-build, the Python that runs it with PyQt6 and its build
# tools, that Python's headers, and a PyQt6 on the very Qt this build uses. Sets QOR_PYQT6_FOUND,
# or QOR_PYQT6_MISSING to say why not; QOR_SIP_BUILD, QOR_QMAKE, QOR_PYQT6_BINDINGS_DIR and
# Python3_EXECUTABLE when found.
set(QOR_PYQT6_FOUND OFF)
find_program(QOR_SIP_BUILD sip-build)
if(TARGET Qt6::qmake)
    get_target_property(QOR_QMAKE Qt6::qmake IMPORTED_LOCATION)
else()
    find_program(QOR_QMAKE NAMES qmake6 qmake HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
endif()

if(NOT QOR_SIP_BUILD)
    set(QOR_PYQT6_MISSING "sip-build was not found (Debian: sip-tools)")
    return()
endif()
if(NOT QOR_QMAKE)
    set(QOR_PYQT6_MISSING "Qt's qmake, which PyQt's build tools ask, was not found (Debian: qmake6)")
    return()
endif()
# The module is for the Python that runs sip-build, whatever python3 comes first on PATH.
if(NOT Python3_EXECUTABLE)
    file(STRINGS ${QOR_SIP_BUILD} shebang LIMIT_COUNT 1 REGEX "^#!")
    string(REGEX REPLACE "^#![ ]*([^ ]+).*" "\\1" Python3_EXECUTABLE "${shebang}")
endif()
execute_process(
    COMMAND ${Python3_EXECUTABLE} -c "import os, pyqtbuild
from PyQt6 import QtCore
print(QtCore.QT_VERSION_STR)
print(os.path.join(os.path.dirname(QtCore.__file__), 'bindings'))
print(os.path.realpath(QtCore.QLibraryInfo.path(QtCore.QLibraryInfo.LibraryPath.LibrariesPath)))"
    RESULT_VARIABLE failed OUTPUT_VARIABLE pyqt ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
if(failed)
    set(QOR_PYQT6_MISSING "${Python3_EXECUTABLE} has no PyQt6 or PyQt-builder (Debian: \
python3-pyqt6, pyqt6-dev, python3-pyqtbuild)")
    return()
endif()
string(REPLACE "\n" ";" pyqt "${pyqt}")
list(GET pyqt 0 pyqt_qt_version)
list(GET pyqt 1 QOR_PYQT6_BINDINGS_DIR)
list(GET pyqt 2 pyqt_qt_libs)
# Two Qt libraries in one process do not mix: a PyQt6 that carries its own Qt (a wheel) cannot
# load a widget built on this one.
get_filename_component(qt_libs ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBS} REALPATH)
if(NOT pyqt_qt_libs STREQUAL qt_libs OR NOT pyqt_qt_version STREQUAL Qt6_VERSION)
    set(QOR_PYQT6_MISSING "the PyQt6 of ${Python3_EXECUTABLE} runs Qt ${pyqt_qt_version} from \
${pyqt_qt_libs}, not this build's Qt ${Qt6_VERSION} from ${qt_libs}")
    return()
endif()
if(NOT EXISTS ${QOR_PYQT6_BINDINGS_DIR}/QtWidgets/QtWidgetsmod.sip)
    set(QOR_PYQT6_MISSING "PyQt6's .sip files were not found (Debian: pyqt6-dev)")
    return()
endif()
find_package(Python3 QUIET COMPONENTS Interpreter Development.Module)
if(NOT Python3_Development.Module_FOUND)
    set(QOR_PYQT6_MISSING "the headers of ${Python3_EXECUTABLE} were not found (Debian: python3-dev)")
    return()
endif()
set(QOR_PYQT6_FOUND ON)
