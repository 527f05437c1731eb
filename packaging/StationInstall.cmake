# The layout of an installed tree. Programs, the plug-in and the libraries share one private folder,
# so that each finds the others beside it ($ORIGIN) and the tree runs wherever it is moved; bin/
# holds links to the programs people start.
set(STATION_INSTALL_DIR lib/producao-automatizada)
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)

# station_install(COMPONENT target...): the targets into the private folder, for the component
# (station or demo). Libraries are not executable files.
function(station_install component)
    install(TARGETS ${ARGN}
        RUNTIME DESTINATION ${STATION_INSTALL_DIR} COMPONENT ${component}
        LIBRARY DESTINATION ${STATION_INSTALL_DIR} COMPONENT ${component}
                PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
