# Cross build for Windows x86-64 with MinGW-w64 against the Qt that
# scripts/windows-toolchain builds into the per-user cache; the script names that
# folder (Qt version and recipe), so that both always agree on it.
# The host Qt (/usr) supplies moc, uic and rcc.
set(QT_HOST_PATH /usr CACHE PATH "Qt for the build machine: moc, uic, rcc")

execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-toolchain --prefix
                OUTPUT_VARIABLE _windows_qt OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _windows_qt_result)
if(NOT _windows_qt_result EQUAL 0)
  message(FATAL_ERROR "The host Qt 6 is missing; run scripts/bootstrap first.")
endif()
# The Qt packages found in this build folder's cache belong to the folder it was
# configured with.
if(DEFINED CACHE{MOSAIC_WINDOWS_QT} AND NOT MOSAIC_WINDOWS_QT STREQUAL _windows_qt)
  message(FATAL_ERROR "This build folder uses the Qt for Windows in ${MOSAIC_WINDOWS_QT}; "
                      "scripts/windows-toolchain now gives ${_windows_qt}: configure afresh "
                      "(cmake --preset windows --fresh).")
endif()
set(MOSAIC_WINDOWS_QT ${_windows_qt} CACHE INTERNAL "Qt built for MinGW-w64 by scripts/windows-toolchain")

if(NOT EXISTS ${MOSAIC_WINDOWS_QT}/.complete)
  message(FATAL_ERROR "Qt for Windows is not in ${MOSAIC_WINDOWS_QT}; "
                      "build it once with scripts/windows-toolchain (25 to 45 minutes).")
endif()

# Qt's own toolchain file chains the compiler settings kept in the cache and adds
# the cache to the search roots.
include(${MOSAIC_WINDOWS_QT}/lib/cmake/Qt6/qt.toolchain.cmake)
