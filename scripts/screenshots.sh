#!/bin/bash
# Makes the pictures of docs/GUIDE.md again (docs/guide/*.png): a demonstration database, the
# program on a private X display with a window manager, driven by keys as a user would.
#   bash scripts/screenshots.sh [only-these-names...]     e.g.  bash scripts/screenshots.sh quotation
# Uses the build in $QZ_BUILD (build/ by default) and builds qzsale and qzsale-cli there when
# they are missing. Windows are found by their titles; a step whose window does not come up
# stops the script with the titles that were there, so a changed window shows at once.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

OUT="$QZ_ROOT/docs/guide"
QZ_PACKAGES+=(openbox xdotool pngquant)
qz_install
if [ ! -x "$QZ_BUILD/qzsale" ] || [ ! -x "$QZ_BUILD/qzsale-cli" ]; then
    [ -f "$QZ_BUILD/CMakeCache.txt" ] || cmake -S "$QZ_ROOT" -B "$QZ_BUILD" -G Ninja
    cmake --build "$QZ_BUILD" --target qzsale qzsale-cli qz_runtime_files
fi

ONLY=("$@")
WORK=$(mktemp -d /tmp/qz-shots.XXXXXX)
PIDS=()
cleanup() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[$i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

# ---- the demonstration database: the same data every time (fixed seed and last day)
"$QZ_BUILD/qzsale-cli" --db "$WORK/qzsale.db" demo --clients 40 --goods 80 --bills 120 \
    --seed 1 --today 2026-11-30 >/dev/null 2>&1
"$QZ_BUILD/qzsale-cli" configure --home "$WORK" --db "$WORK/qzsale.db" >/dev/null

# ---- a private display
for n in $(seq 150 199); do [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break; done
export DISPLAY=":$n"
Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
sleep 1
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

titles() {
    local w
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        xdotool getwindowname "$w" 2>/dev/null || true
    done
}
# The id of the first visible window whose title matches the pattern, now (empty: none).
find_now() {
    local w t
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        t=$(xdotool getwindowname "$w" 2>/dev/null || true)
        # shellcheck disable=SC2053
        if [[ $t == $1 ]]; then
            echo "$w"
            return 0
        fi
    done
}
# The id of the first visible window whose title matches the pattern, waiting up to 10 s.
# (xdotool's own --name search does not match Chinese titles reliably.)
win() {
    local w i
    for i in $(seq 1 50); do
        w=$(find_now "$1")
        if [ -n "$w" ]; then
            echo "$w"
            return 0
        fi
        sleep 0.2
    done
    echo "no window '$1'; the windows are:" >&2
    titles >&2
    return 1
}
keys() {
    local k
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.25
    done
}
focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; sleep 0.5; }
wanted() {
    [ ${#ONLY[@]} -eq 0 ] && return 0
    local o
    for o in "${ONLY[@]}"; do [ "$o" = "$1" ] && return 0; done
    return 1
}
# The window's picture (without the frame), in few colours: the pictures stay small.
shot() {
    local name=$1 id=$2
    wanted "$name" || return 0
    sleep 0.6
    import -window "$id" "$WORK/$name.png"
    pngquant --force --speed 1 --strip 64 --output "$OUT/$name.png" "$WORK/$name.png"
    echo "docs/guide/$name.png"
}
# Presses Ctrl+PgUp (or the key given) in a bill window until its title shows the state (the
# demonstration data has checked and unchecked bills next to each other).
walk_to() {
    local id=$1 word=$2 key=${3:-ctrl+Prior} i
    for i in $(seq 1 10); do
        [[ $(xdotool getwindowname "$id") == *"$word"* ]] && return 0
        keys "$key"
        sleep 0.4
    done
    echo "no bill in the state $word: $(xdotool getwindowname "$id")" >&2
    return 1
}
close_win() {
    focus "$1"
    keys alt+F4
    sleep 0.5
}

mkdir -p "$OUT"
cd "$WORK"
LANG=zh_CN.UTF-8 QZSALE_HOME="$WORK" "$QZ_BUILD/qzsale" >"$WORK/qzsale.log" 2>&1 &
PIDS+=($!)

# ---- first start: the login window (sa, empty password)
login=$(win '登陆*')
focus "$login"
shot login "$login"
keys Return
main=$(win '澜拓销售管理系统*')
sleep 2
# the daily tip may come up after the login
tip=$(find_now '每日一贴*')
[ -n "$tip" ] && close_win "$tip"
focus "$main"
shot main "$main"

# ---- master data: 资料 → 货品
focus "$main"
keys alt+i Return
ware=$(win '货物资料*')
shot goods "$ware"
close_win "$ware"

# ---- quotation: 业务 → 销售报价, a checked one (生成订单 is enabled)
focus "$main"
keys alt+b Return
quot=$(win '报价单*')
focus "$quot"
walk_to "$quot" 审核
shot quotation "$quot"
close_win "$quot"

# ---- order: 业务 → 销售订单, a checked one (生成发货 is enabled)
focus "$main"
keys alt+b Down Return
order=$(win '销售订单*')
focus "$order"
walk_to "$order" 审核
shot order "$order"
close_win "$order"

# ---- delivery: 业务 → 销售发货; a new bill saved at once names the required items
focus "$main"
keys alt+b Down Down Return
sale=$(win '销售发货单*')
focus "$sale"
shot delivery "$sale"
keys ctrl+n
sleep 0.5
keys ctrl+s
box=$(win '信息')
shot required "$box"
keys Return
sleep 0.5
shot required-labels "$sale"
close_win "$sale"
# the save question of the new bill: no
box=$(find_now '确认')
if [ -n "$box" ]; then
    focus "$box"
    keys alt+n
fi

# ---- receipt: 业务 → 销售收款
focus "$main"
keys alt+b Down Down Down Down Return
receipt=$(win '收款单*')
shot receipt "$receipt"
close_win "$receipt"

# ---- invoice: 业务 → 销售发票
focus "$main"
keys alt+b Down Down Down Return
invoice=$(win '发票 - *')
focus "$invoice"
# shown closed (no bill yet): the first invoice is the next one
walk_to "$invoice" 审核 ctrl+Next
shot invoice "$invoice"
close_win "$invoice"

# ---- reports: 报表 → 销售汇总
focus "$main"
keys alt+r Up Up Up Up Return
report=$(win '销售汇总*')
focus "$report"
# 汇总 has no key of its own: one click, at its place from the window's right edge
eval "$(xdotool getwindowgeometry --shell "$report")"
xdotool mousemove --window "$report" $((WIDTH - 217)) 101 click 1
sleep 2
shot report "$report"
close_win "$report"

# ---- backup: 文件 → 备份设置与恢复
focus "$main"
keys alt+f Down Down Down Down Return
backup=$(win '*备份*')
shot backup "$backup"
close_win "$backup"

echo "pictures in $OUT" >&2
