# What a Windows sysop unpacks: one folder, TALLYX, with the three programs, their manual
# pages as plain text (the Windows rendering of the same pages: ASCII with CR LF line ends,
# readable in Notepad or with TYPE), the example nightly event batch, the scheduled task that
# runs it beside a board in DOSBox, the event batch for a board in DOSBox whose host counts for
# it (with the DOS program it waits with, and that program's source) and the licence (CR LF
# too). Unpacked to C:\ the programs are C:\TALLYX\TALLYX.EXE and so on, where EVENT.BAT calls
# them. `cpack` in the build directory makes the zip, Tallyx-<version>-win32.zip for i686 and
# Tallyx-<version>-win64.zip for x86-64.
set(TALLYX_ZIP_FOLDER TALLYX)

foreach(program TALLYX TLYX-RPT TLYX-SET)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES SUFFIX ".EXE")  # TALLYX.EXE, as on DOS
    install(TARGETS ${program} RUNTIME DESTINATION ${TALLYX_ZIP_FOLDER})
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
    COMMAND ${CMAKE_COMMAND} -DGROFF=${TALLYX_GROFF} -DPAGE=${CMAKE_BINARY_DIR}/man/${page}.1
            -DTEXT=${text} -P ${PROJECT_SOURCE_DIR}/cmake/manual_text.cmake
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1 ${PROJECT_SOURCE_DIR}/cmake/manual_text.cmake
    COMMENT "Manual page ${page} as plain text")
  list(APPEND manual_texts ${text})
endforeach()
set(licence ${CMAKE_BINARY_DIR}/manual/LICENSE.TXT)
add_custom_command(
  OUTPUT ${licence}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/manual
  COMMAND ${CMAKE_COMMAND} -DPAGE=${PROJECT_SOURCE_DIR}/LICENSE -DTEXT=${licence}
          -P ${PROJECT_SOURCE_DIR}/cmake/manual_text.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/cmake/manual_text.cmake
  COMMENT "The licence as a Windows text file")
add_custom_target(manual_texts ALL DEPENDS ${manual_texts} ${licence})
add_dependencies(manual_texts tallyx_manual_pages)  # the pages' rules run in one target only
install(FILES ${manual_texts} ${licence} nightly/EVENT.BAT nightly/TALLYX.XML
              nightly/TLYX-EVT.BAT nightly/TLYXWAIT.COM nightly/TLYXWAIT.ASM
        DESTINATION ${TALLYX_ZIP_FOLDER})

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Tallyx)
set(CPACK_PACKAGE_VENDOR "Tallyx Developers")
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_SYSTEM_NAME win64)
endif()
set(CPACK_PACKAGE_FILE_NAME Tallyx-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)  # the folder is TALLYX, whatever the zip's name
set(CPACK_STRIP_FILES ON)
include(CPack)
