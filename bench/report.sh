#!/bin/bash
# Turns BENCH lines (stdin) into the Markdown page of published figures (stdout).
#   bench/report.sh BILLS CLIENTS GOODS < lines
set -euo pipefail
bills="$1" clients="$2" goods="$3"
cpu="$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //' || true)"
mem="$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo 2>/dev/null || true)"
os="$(. /etc/os-release 2>/dev/null && echo "$PRETTY_NAME" || uname -s)"
pg="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1 | sed 's|.*/postgresql/\([^/]*\)/bin|\1|')"
sqlite="$(sqlite3 --version 2>/dev/null | cut -d' ' -f1 || true)"

cat <<HEAD
# Performance

Figures of the benchmarks in \`bench/\`, written by \`bash bench/run.sh --report docs/PERFORMANCE.md\`
on $(date -u +%Y-%m-%d). Each figure is the median of several runs in milliseconds; the
reference, where there is one, is the same result fetched by the best single SQL statement
(or the smallest possible program) on the same database, so the ratio shows what the program
adds on top of the engine; for a pair named \`…_without\` / \`…_with\` the reference of the
second is the first, so the ratio is what the added work costs.

- Machine: ${cpu:-unknown processor}, $(nproc) cores, ${mem:-unknown memory}, $os
- Engines: SQLite ${sqlite:-(library of the Qt driver)} (file engine), PostgreSQL ${pg:-?} on loopback (server engine)
- Data: \`qzsale-cli demo --bills $bills --clients $clients --goods $goods --seed 1\`

| Benchmark | File engine ms | ref ms | × | Server engine ms | ref ms | × |
|---|---:|---:|---:|---:|---:|---:|
HEAD

awk '
$1 == "BENCH" {
    name = $2; eng = $3; ms = $4; ref = $7
    if (!(name in seen)) { seen[name] = 1; order[++n] = name }
    v[name, eng] = ms; r[name, eng] = ref
}
function cells(name, eng,   ms, ref, x) {
    if (!((name, eng) in v)) return " | | |"
    ms = v[name, eng]; ref = r[name, eng]
    if (ref == "-") return sprintf(" %s | – | –", ms) " |"
    # a reference under 0.05 ms prints as 0.0: shown, but no ratio to it
    if (ref + 0 <= 0) return sprintf(" %s | %s | –", ms, ref) " |"
    x = ms / ref
    return sprintf(" %s | %s | %.1f |", ms, ref, x)
}
END {
    for (i = 1; i <= n; ++i) {
        name = order[i]
        printf "| `%s` |%s%s\n", name, cells(name, "sqlite"), cells(name, "pg")
    }
}'
