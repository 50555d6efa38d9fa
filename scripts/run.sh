#!/bin/bash
# Installs what is missing, builds, and starts the program on its default database
# (build/qzsale.db, made on the first start).
#   bash scripts/run.sh [--offscreen] [program arguments...]
# --offscreen runs without a display (Qt's offscreen platform: nothing is shown).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

offscreen=0
if [ "${1:-}" = "--offscreen" ]; then
    offscreen=1
    shift
fi

qz_install

export LANG="${LANG:-C.UTF-8}"
if [ "$offscreen" = 1 ]; then
    export QT_QPA_PLATFORM=offscreen
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MSG'
No display found (DISPLAY is not set). Start the program from a desktop session,
or run it on a virtual display:   xvfb-run -a bash scripts/run.sh
or without any display at all:    bash scripts/run.sh --offscreen
MSG
    exit 1
fi

qz_build
cd "$QZ_BUILD"
exec ./qzsale "$@"
