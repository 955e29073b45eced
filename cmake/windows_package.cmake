# What a Windows sysop unpacks: one folder with the three programs, their manual pages as
# plain text (CP437-safe ASCII with CR LF line ends, readable in Notepad or with TYPE), the
# example nightly event batch, the scheduled task that runs it beside a board in DOSBox,
# the event batch for a board in DOSBox whose host counts for it (with the DOS program it
# waits with, and that program's source) and the licence. `cpack` in the build directory makes the zip,
# Tallyx-<version>-win32.zip for i686 and Tallyx-<version>-win64.zip for x86-64.

foreach(program TALLYX TLYX-RPT TLYX-SET)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES SUFFIX ".EXE")  # TALLYX.EXE, as on DOS
    install(TARGETS ${program} RUNTIME DESTINATION .)
  endif()
endforeach()

# The manual pages rendered by groff on the build machine; no program of the zip needs it.
find_program(TALLYX_GROFF groff REQUIRED)
set(manual_texts)
foreach(page TALLYX TLYX-RPT TLYX-SET)
  set(text ${CMAKE_BINARY_DIR}/manual/${page}.TXT)
  add_custom_command(
    OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/manual
    COMMAND ${CMAKE_COMMAND} -DGROFF=${TALLYX_GROFF} -DPAGE=${PROJECT_SOURCE_DIR}/man/${page}.1
            -DTEXT=${text} -P ${PROJECT_SOURCE_DIR}/cmake/manual_text.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1 ${PROJECT_SOURCE_DIR}/cmake/manual_text.cmake
    COMMENT "Manual page ${page} as plain text")
  list(APPEND manual_texts ${text})
endforeach()
add_custom_target(manual_texts ALL DEPENDS ${manual_texts})
install(FILES ${manual_texts} DESTINATION .)
install(FILES contrib/EVENT.BAT contrib/TALLYX.XML DESTINATION .)
install(FILES contrib/TLYX-EVT.BAT contrib/TLYXWAIT.COM contrib/TLYXWAIT.ASM DESTINATION .)
install(FILES LICENSE DESTINATION . RENAME LICENSE.TXT)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Tallyx)
set(CPACK_PACKAGE_VENDOR "Tallyx Developers")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_SYSTEM_NAME win64)
endif()
set(CPACK_PACKAGE_FILE_NAME Tallyx-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
