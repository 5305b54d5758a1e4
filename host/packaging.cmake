# Installation: the executable, a desktop entry named after the application id, and the icons.
include(GNUInstallDirs)
set(app_id en-raveveziz.davizov.qeta-app)

install(TARGETS qeta-zudadir RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
configure_file(packaging/app.desktop.in ${CMAKE_CURRENT_BINARY_DIR}/${app_id}.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icons present at configure time (the art set may arrive later; a fresh configure picks it up).
set(icon_sizes "32x32.png:32x32" "128x128.png:128x128" "128x128@2x.png:128x128@2"
               "256x256.png:256x256" "icon.svg:scalable")
foreach(pair ${icon_sizes})
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 file)
  list(GET pair 1 size)
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/icons/${file})
  if(EXISTS ${source})
    get_filename_component(ext ${file} LAST_EXT)
    install(FILES ${source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps
            RENAME ${app_id}${ext})
  endif()
endforeach()

# What a Debian package needs beside the program: the copyright file, a compressed changelog and
# manual page (compressed reproducibly: no name or time stamp in the gzip header).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/qeta-zudadir)
configure_file(packaging/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(packaging_gz)
foreach(pair "${CMAKE_CURRENT_BINARY_DIR}/changelog:changelog.gz"
             "${CMAKE_CURRENT_SOURCE_DIR}/packaging/qeta-zudadir.1:qeta-zudadir.1.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}
                     COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${CMAKE_CURRENT_BINARY_DIR}/${target}
                     DEPENDS ${source} VERBATIM)
  list(APPEND packaging_gz ${CMAKE_CURRENT_BINARY_DIR}/${target})
endforeach()
add_custom_target(qeta_packaging_docs ALL DEPENDS ${packaging_gz})
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/qeta-zudadir.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
