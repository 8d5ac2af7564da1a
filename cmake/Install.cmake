# `cmake --install <build> --prefix <dir>` lays out a complete Creo application folder:
#
#   <dir>/protk.dat                  registration file (pelorin-creo.dll, text directory text/)
#   <dir>/pelorin-creo.dll           the plug-in
#   <dir>/nubrix.dll                 the client library, beside the plug-in
#   <dir>/sorvak-windows-amd64.dll   the service core beside nubrix (here the stand-in)
#   <dir>/*.dll                      Windows lane: the mingw run-time (libstdc++, libgcc, winpthread)
#   <dir>/text/                      ribbon file, message file, dialog resources, images
#
# creo-host plays Creo, so it is no part of the application folder. The optional component
# "creo-host" puts it, with the toolkit stand-in it is built on, in <dir>/../bin:
#   cmake --install <build> --prefix <dir> --component creo-host

set(pelorin_registration ${CMAKE_BINARY_DIR}/install/protk.dat)
file(WRITE ${pelorin_registration}
  "name pelorin-creo\n"
  "startup dll\n"
  "exec_file pelorin-creo.dll\n"
  "text_dir text\n"
  "allow_stop TRUE\n"
  "delay_start FALSE\n"
  "end\n")
install(FILES ${pelorin_registration} DESTINATION .)

foreach(target pelorin_creo nubrix sorvak_standin)
  if(TARGET ${target})
    install(FILES $<TARGET_FILE:${target}> DESTINATION .)
  endif()
endforeach()
if(WIN32)
  install(FILES ${PELORIN_MINGW_RUNTIME_DLLS} DESTINATION .)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION text PATTERN tools EXCLUDE)

if(TARGET creo_host)
  install(PROGRAMS $<TARGET_FILE:creo_host> DESTINATION ../bin COMPONENT creo-host EXCLUDE_FROM_ALL)
  install(FILES $<TARGET_FILE:creo_toolkit> DESTINATION ../bin COMPONENT creo-host EXCLUDE_FROM_ALL)
  if(WIN32)
    install(FILES ${PELORIN_MINGW_RUNTIME_DLLS} DESTINATION ../bin COMPONENT creo-host EXCLUDE_FROM_ALL)
  elseif(TARGET win32_standin)
    install(FILES $<TARGET_FILE:win32_standin> DESTINATION ../bin COMPONENT creo-host EXCLUDE_FROM_ALL)
  endif()
endif()
