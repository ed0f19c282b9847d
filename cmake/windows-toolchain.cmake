# Cross build for Windows x86-64 with MinGW-w64 against the Qt that
# scripts/windows-toolchain builds into the per-user cache:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/mosaicore/qt6-mingw-<host Qt version>
# The host Qt (/usr) supplies moc, uic and rcc.
set(QT_HOST_PATH /usr CACHE PATH "Qt for the build machine: moc, uic, rcc")

file(GLOB _host_qt_version_files ${QT_HOST_PATH}/lib/*/cmake/Qt6/Qt6ConfigVersionImpl.cmake)
list(GET _host_qt_version_files 0 _host_qt_version_file)
if(NOT _host_qt_version_file)
  message(FATAL_ERROR "The host Qt 6 is missing; run scripts/bootstrap first.")
endif()
file(STRINGS ${_host_qt_version_file} _host_qt_version_line REGEX "set\\(PACKAGE_VERSION ")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" _host_qt_version "${_host_qt_version_line}")

if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_cache_root $ENV{XDG_CACHE_HOME})
else()
  set(_cache_root $ENV{HOME}/.cache)
endif()
set(MOSAIC_WINDOWS_QT ${_cache_root}/mosaicore/qt6-mingw-${_host_qt_version}
    CACHE PATH "Qt ${_host_qt_version} built for MinGW-w64 by scripts/windows-toolchain")

if(NOT EXISTS ${MOSAIC_WINDOWS_QT}/.complete)
  message(FATAL_ERROR "Qt ${_host_qt_version} for Windows is not in ${MOSAIC_WINDOWS_QT}; "
                      "build it once with scripts/windows-toolchain (about 20 minutes).")
endif()

# Qt's own toolchain file chains the compiler settings kept in the cache and adds
# the cache to the search roots.
include(${MOSAIC_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake)
