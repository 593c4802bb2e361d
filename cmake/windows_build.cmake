# GoogleTest for Windows, built from Debian's sources.
set(VELTMORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${VELTMORA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)
enable_testing()

add_subdirectory(common)
add_subdirectory(platform)
add_subdirectory(runtime)
add_subdirectory(app)
add_subdirectory(interpreter/windows)
add_subdirectory(tests/windows)

# The Windows programs as a ZIP package (cpack in the build tree): the two
# .exe files, which need no DLL beside them, and the Windows README.
install(TARGETS veltmora veltmora-cmd RUNTIME DESTINATION .)
install(FILES packaging/windows/README.txt DESTINATION .)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME veltmora)
set(CPACK_SYSTEM_NAME windows-x86_64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
add_test(NAME windows_zip
  COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/check_zip.sh ${CMAKE_CPACK_COMMAND}
          ${PROJECT_BINARY_DIR} ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(windows_zip PROPERTIES LABELS windows)

add_test(NAME windows_in_tmux
  COMMAND sh ${PROJECT_SOURCE_DIR}/tests/windows/check_in_tmux.sh $<TARGET_FILE:veltmora>
          ${CMAKE_CROSSCOMPILING_EMULATOR})
set_tests_properties(windows_in_tmux PROPERTIES LABELS "windows;terminal" SKIP_RETURN_CODE 77)
