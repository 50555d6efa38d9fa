#!/bin/bash
# Sets the BENCH lines of two runs (bench/run.sh --lines) side by side as a Markdown table: each
# benchmark on both engines at the smaller and the larger size, and how much it grew.
#   bench/compare.sh SMALL-LABEL SMALL.lines LARGE-LABEL LARGE.lines
set -euo pipefail
[ $# -eq 4 ] || { sed -n '2,4p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
small="$1" large="$3"
echo "| Benchmark | File engine $small ms | $large ms | × | Server engine $small ms | $large ms | × |"
echo "|---|---:|---:|---:|---:|---:|---:|"
awk -v a="$2" '
$1 == "BENCH" {
    key = FILENAME == a ? "s" : "l"
    name = $2
    if (!(name in seen)) { seen[name] = 1; order[++n] = name }
    v[name, $3, key] = $4
}
function cells(name, eng,   s, l) {
    s = ((name, eng, "s") in v) ? v[name, eng, "s"] : ""
    l = ((name, eng, "l") in v) ? v[name, eng, "l"] : ""
    if (s == "" || l == "") return sprintf(" %s | %s | |", s, l)
    # a figure under 0.05 ms prints as 0.0: shown, but no factor
    if (s + 0 <= 0) return sprintf(" %s | %s | – |", s, l)
    return sprintf(" %s | %s | %.1f |", s, l, l / s)
}
END {
    for (i = 1; i <= n; ++i) {
        printf "| `%s` |%s%s\n", order[i], cells(order[i], "sqlite"), cells(order[i], "pg")
    }
}' "$2" "$4"
