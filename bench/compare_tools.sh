#!/usr/bin/env bash
# The search against other tools doing the same job on the same list: awk on
# the three names, Python's csv module, sqlite3 with a LIKE query (and the
# load of the list into it). Each writes every hit as a whole record, once
# for every name that matches, as the search writes its scratch file. Prints
# the fastest of RUNS wall times for each and its ratio to the search.
#
#   bench/compare_tools.sh BENCH_PLACES DIR [TERM] [RUNS]
#
# BENCH_PLACES is the built bench/bench_places, DIR a folder holding the list
# as valdrun.ort (bench_places --dir=DIR --generate-only writes one). TERM is
# plain ASCII in lower case ("mar" by default), so that the byte-wise lower
# case of the other tools gives the same hits. Timing runs belong on cores
# of their own: taskset -c 12-14 bench/compare_tools.sh ...
set -euo pipefail

bench=$1
dir=$2
term=${3:-mar}
runs=${4:-5}
list=$dir/valdrun.ort
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Fastest wall time of $runs runs of the command, in ms.
fastest() {
    local best=
    for _ in $(seq "$runs"); do
        local t0 t1
        t0=$(date +%s%N)
        "$@" >/dev/null
        t1=$(date +%s%N)
        local ms=$(((t1 - t0) / 1000000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

search() { "$bench" --search-child "$dir" "$term" "$1"; }

# Field by field on the comma (the generated list holds no comma inside a
# name), quotes cut off, ASCII lower case: index 1 begins, index > 1 further on.
awk_three() {
    LC_ALL=C awk -F, -v t="$term" -v mode="$1" -v out="$out/awk.txt" '{
        for (i = 1; i <= 3; i++) {
            n = $i
            if (substr(n, 1, 1) == "\"") n = substr(n, 2, length(n) - 2)
            gsub(/^ +| +$/, "", n)
            p = index(tolower(n), t)
            if ((mode == "StartsWith" && p == 1) || (mode == "Contains" && p > 1)) print > out
        }
    }' "$list"
}

python_csv() {
    python3 - "$list" "$out/python.txt" "$term" "$1" <<'EOF'
import csv, sys
path, target, term, mode = sys.argv[1:]
with open(path, encoding="cp1250", newline="") as f, \
     open(target, "w", encoding="cp1250", newline="") as out:
    w = csv.writer(out, quoting=csv.QUOTE_ALL, lineterminator="\r\n")
    for row in csv.reader(f):
        for name in row[:3]:
            p = name.strip(" ").lower().find(term)
            if (p == 0) if mode == "StartsWith" else (p > 0):
                w.writerow(row)
EOF
}

sqlite_load() {
    rm -f "$out/places.db"
    sqlite3 "$out/places.db" "CREATE TABLE places(a, b, c, d, e, f, g);" \
        ".import --csv '$list' places"
}

# One SELECT per name, in the search's order: record by record, German,
# Romanian, Hungarian. Further on: found somewhere, but not at the start.
sqlite_query() {
    local t=()
    for col in a b c; do
        if [ "$1" = StartsWith ]; then
            t[${#t[@]}]="trim($col, ' ') LIKE '$term%'"
        else
            t[${#t[@]}]="trim($col, ' ') LIKE '%$term%' AND trim($col, ' ') NOT LIKE '$term%'"
        fi
    done
    sqlite3 "$out/places.db" ".mode csv" ".once '$out/sqlite.txt'" \
        "SELECT a, b, c, d, e, f, g FROM (
           SELECT rowid AS r, 1 AS k, * FROM places WHERE ${t[0]}
           UNION ALL SELECT rowid, 2, * FROM places WHERE ${t[1]}
           UNION ALL SELECT rowid, 3, * FROM places WHERE ${t[2]})
         ORDER BY r, k;"
}

hits() { [ -f "$1" ] && wc -l <"$1" || echo 0; }

sqlite_load
load=$(fastest sqlite_load)
printf '%-12s %-28s %8s %8s %10s\n' mode tool ms ratio hits
for mode in StartsWith Contains; do
    base=$(fastest search "$mode")
    printf '%-12s %-28s %8d %8s %10s\n' "$mode" "search" "$base" "1.00" "$(search "$mode" | cut -d' ' -f1)"
    for tool in awk_three python_csv sqlite_query; do
        rm -f "$out"/*.txt
        ms=$(fastest "$tool" "$mode")
        case $tool in
            awk_three) f=$out/awk.txt ;;
            python_csv) f=$out/python.txt ;;
            sqlite_query) f=$out/sqlite.txt ;;
        esac
        printf '%-12s %-28s %8d %8.2f %10s\n' "$mode" "$tool" "$ms" "$(echo "$ms / $base" | bc -l)" "$(hits "$f")"
    done
    printf '%-12s %-28s %8d %8.2f\n' "$mode" "sqlite_load (once)" "$load" "$(echo "$load / $base" | bc -l)"
done
