#!/bin/sh
# Installs every Debian package the project needs. Safe to run again.
set -eu

PACKAGES="
build-essential cmake ninja-build pkg-config git
qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6serialport6-dev qt6-serialbus-dev
qt6-multimedia-dev libqt6opengl6-dev
libsqlite3-dev sqlite3
libcups2-dev cups cups-client cups-bsd poppler-utils
libgtest-dev libgmock-dev googletest libbenchmark-dev
socat fonts-dejavu-core xvfb xauth
python3-pymodbus python3-serial-asyncio mbpoll
unixodbc libsqliteodbc libqt6sql6-odbc
dpkg-dev file lintian
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    # cupsd must not start during the install: tests start their own server.
    $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
