#!/bin/bash
# Builds the Debian package with CPack and checks that it holds what an installation needs:
# the program, the tool, help pages, templates, sample workbooks, the menu entry and its icon.
#   bash scripts/package.sh        (after a build; builds first when needed)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

qz_install
qz_build

qz_log "packaging"
(cd "$QZ_BUILD" && rm -f qzsale_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$QZ_BUILD"/qzsale_*.deb)"
list="$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')"
echo "$list"

expected=(
    /usr/bin/qzsale
    /usr/bin/qzsale-cli
    /usr/share/qzsale/help/index.html
    /usr/share/qzsale/help/main.html
    /usr/share/qzsale/help/guide.html
    /usr/share/qzsale/help/guide/main.png
    /usr/share/qzsale/help/readme.txt
    /usr/share/qzsale/splash.jpg
    /usr/share/qzsale/client.xlsx
    /usr/share/qzsale/employee.xlsx
    /usr/share/qzsale/ware.xlsx
    /usr/share/applications/qzsale.desktop
    /usr/share/icons/hicolor/scalable/apps/qzsale.svg
)
missing=0
for f in "${expected[@]}"; do
    if ! grep -qxF "$f" <<<"$list"; then
        echo "package lacks $f" >&2
        missing=1
    fi
done
if ! grep -q '^/usr/share/qzsale/templates/.*\.qzr$' <<<"$list"; then
    echo "package lacks the print templates" >&2
    missing=1
fi
# nothing of the build folder or the data folder may ship
if grep -Eq '(cfg\.ini|\.db)$' <<<"$list"; then
    echo "package holds a database or cfg.ini" >&2
    missing=1
fi
[ "$missing" = 0 ] || exit 1
qz_log "package $deb holds every expected file"
