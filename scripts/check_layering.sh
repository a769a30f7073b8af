#!/usr/bin/env bash
# Fails when a unit of brevolan_core (or its header) includes a header of Qt's widget,
# GUI, printing or chart modules, or a header of a brevolan_forms unit.
# Usage: check_layering.sh <core sources list> <forms sources list> <Qt include root>
set -u
core_list=$1 forms_list=$2 qt_root=$3

forbidden=$(mktemp)
trap 'rm -f "$forbidden"' EXIT
for module in QtWidgets QtGui QtPrintSupport QtCharts; do
    [ -d "$qt_root/$module" ] || continue
    echo "$module $module"
    ls "$qt_root/$module" | sed "s/\$/ $module/"
done > "$forbidden"
grep -v '^$' "$forms_list" | sed -E 's|.*/||; s/\.[^.]*$/.h brevolan_forms/' >> "$forbidden"

files=()
while read -r source; do
    [ -n "$source" ] || continue
    for file in "$source" "${source%.*}.h"; do
        [ -f "$file" ] && files+=("$file")
    done
done < "$core_list"

# file:line:#include <a/b.h>  ->  report when b.h or a is a forbidden name
grep -H -E '^[[:space:]]*#[[:space:]]*include' "${files[@]}" /dev/null \
| awk -v list="$forbidden" '
    BEGIN { while ((getline line < list) > 0) { split(line, f, " "); bad[f[1]] = f[2] } }
    {
        file = $0; sub(/:.*/, "", file)
        name = $0; sub(/^[^<"]*[<"]/, "", name); sub(/[>"].*$/, "", name)
        n = split(name, parts, "/"); base = parts[n]; module = parts[1]
        if (base in bad) { print file " includes " name " (" bad[base] ")"; status = 1 }
        else if (n > 1 && module in bad) { print file " includes " name " (" bad[module] ")"; status = 1 }
    }
    END { if (!status) print "brevolan_core includes no widget header"; exit status }'
