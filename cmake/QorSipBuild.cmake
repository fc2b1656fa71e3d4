# Runs sip-build for the Python bindings (cmake -P), or takes its output from an earlier run with
# the same inputs: sip-build parses all of PyQt6's QtCore, QtGui and QtWidgets .sip files, a
# minute and more of CPU in every fresh build tree, as ccache spares the compiles. The entries
# lie in $QOR_SIP_CACHE_DIR, else $XDG_CACHE_HOME/qorwheel-sip, else ~/.cache/qorwheel-sip.
# Arguments (-D): SIP_BUILD, QMAKE, PROJECT_DIR (where pyproject.toml is), GEN_DIR, SIP_DIR,
# BINDINGS_DIR (PyQt6's .sip files), SOURCE_DIR.
cmake_minimum_required(VERSION 3.25)

# The key: the .sip files, PyQt6's module configurations, the project file without this tree's
# own folders (so that another clone finds the entry), and sip's version.
file(GLOB sips ${SIP_DIR}/*.sip)
list(SORT sips)
set(key "")
foreach(file ${sips} ${BINDINGS_DIR}/QtCore/QtCore.toml ${BINDINGS_DIR}/QtWidgets/QtWidgets.toml)
    file(SHA256 ${file} hash)
    string(APPEND key "${hash}\n")
endforeach()
file(READ ${PROJECT_DIR}/pyproject.toml project)
string(REPLACE "${SOURCE_DIR}" "" project "${project}")
string(REPLACE "${GEN_DIR}" "" project "${project}")
execute_process(COMMAND ${SIP_BUILD} -V OUTPUT_VARIABLE version ERROR_QUIET)
string(SHA256 key "${key}${project}${version}")

if(DEFINED ENV{QOR_SIP_CACHE_DIR})
    set(cache $ENV{QOR_SIP_CACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(cache $ENV{XDG_CACHE_HOME}/qorwheel-sip)
else()
    set(cache $ENV{HOME}/.cache/qorwheel-sip)
endif()
set(entry ${cache}/${key})

file(REMOVE_RECURSE ${GEN_DIR})
if(EXISTS ${entry}/_QorWheel/sip_QorWheelpart0.cpp)
    file(COPY ${entry}/sip.h ${entry}/_QorWheel DESTINATION ${GEN_DIR})
else()
    execute_process(
        COMMAND ${SIP_BUILD} --quiet --no-compile --no-protected-is-public --qmake ${QMAKE}
        WORKING_DIRECTORY ${PROJECT_DIR}
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "sip-build failed")
    endif()
    # Written aside, then renamed: a build beside this one never reads half an entry.
    string(RANDOM LENGTH 8 tag)
    file(COPY ${GEN_DIR}/sip.h ${GEN_DIR}/_QorWheel DESTINATION ${entry}.${tag})
    file(RENAME ${entry}.${tag} ${entry} RESULT renamed)
    file(REMOVE_RECURSE ${entry}.${tag})
endif()
# Newer than the inputs, whatever the entry's own times, so that the build takes them as made.
file(TOUCH ${GEN_DIR}/sip.h ${GEN_DIR}/_QorWheel/sip_QorWheelpart0.cpp
    ${GEN_DIR}/_QorWheel/sipAPI_QorWheel.h)
