# Run by `cmake --install` and CPack for the station: the settings files, and the desktop entry and
# systemd unit that name the installed programs. A tree installed in /usr (the package) keeps its
# settings in /etc/vorma; any other keeps them beside its programs, so that it can be moved whole.
# Expects STATION_SOURCE_DIR, STATION_BINARY_DIR and STATION_INSTALL_DIR.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(SETTINGS_DIR /etc/vorma)
else()
    set(SETTINGS_DIR ${CMAKE_INSTALL_PREFIX}/${STATION_INSTALL_DIR})
endif()
set(PREFIX ${CMAKE_INSTALL_PREFIX})
set(PROGRAM ${CMAKE_INSTALL_PREFIX}/bin/erp-host)
# A folder of each install's own: two installs may run at once (a package and a tree).
string(MD5 install_key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(configured ${STATION_BINARY_DIR}/installed/${install_key})
file(INSTALL DESTINATION ${SETTINGS_DIR} TYPE FILE
     FILES ${STATION_SOURCE_DIR}/packaging/producao_automatizada.ini
           ${STATION_SOURCE_DIR}/packaging/erp-host.ini
           ${STATION_SOURCE_DIR}/platform/opc/wtclient.ini)
configure_file(${STATION_SOURCE_DIR}/packaging/producao-automatizada.desktop.in
               ${configured}/producao-automatizada.desktop @ONLY)
configure_file(${STATION_SOURCE_DIR}/packaging/producao-automatizada.service.in
               ${configured}/producao-automatizada.service @ONLY)
file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/share/applications TYPE FILE
     FILES ${configured}/producao-automatizada.desktop)
file(INSTALL DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/user TYPE FILE
     FILES ${configured}/producao-automatizada.service)
