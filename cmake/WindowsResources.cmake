# terrgr_windows_resources(TARGET DESCRIPTION)
#
# Gives a Windows program of the project its resources: the program's icon (ui/win32/terramigraph.ico,
# the window icon's pictures), a version resource in Czech (0x0405) with the project's version, the
# company and product names, DESCRIPTION and the licence's copyright line, and the manifest (the
# system's current controls, asInvoker, DPI aware, UTF-8 as the code page of the narrow calls). The
# file name in the resources is the target's output name, or the target's name.
set(TERRGR_WINDOWS_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/windows)

function(terrgr_windows_resources target description)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  set(TERRGR_RES_NAME ${name})
  set(TERRGR_RES_DESCRIPTION "${description}")
  set(TERRGR_RES_COMPANY "The terramigraph developers")
  set(TERRGR_RES_COPYRIGHT "Copyright 2024-2026 The terramigraph developers. GPL-3.0-or-later")
  set(TERRGR_RES_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(TERRGR_RES_VERSION_DOTS "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(TERRGR_RES_ICON ${PROJECT_SOURCE_DIR}/ui/win32/terramigraph.ico)
  set(TERRGR_RES_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  configure_file(${TERRGR_WINDOWS_RESOURCES_DIR}/program.manifest.in ${TERRGR_RES_MANIFEST} @ONLY)
  configure_file(${TERRGR_WINDOWS_RESOURCES_DIR}/program.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  # The resource compiler does not see that the icon and the manifest are part of the resources.
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc APPEND PROPERTY OBJECT_DEPENDS
               ${TERRGR_RES_ICON} ${TERRGR_RES_MANIFEST})
endfunction()
