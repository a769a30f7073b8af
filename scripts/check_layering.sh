#!/usr/bin/env bash
# Fails when a unit of brevolan_core (or its header) includes a header of Qt's widget,
# GUI, printing or chart modules, or a header of a brevolan_forms unit; when a unit outside
# gui/mainwindow includes a header of the main window; or when a unit of gui/common includes
# a header of any other folder of gui, or one of gui/appstate a header of a folder other than
# gui/common.
# Usage: check_layering.sh <core sources list> <forms sources list> <Qt include root> <gui folder>
set -u
core_list=$1 forms_list=$2 qt_root=$3 gui_root=$4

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

status=0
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
    END { if (!status) print "brevolan_core includes no widget header"; exit status }' || status=1

# The main window stands on the subsystems, never they on it; gui/appstate stands on
# gui/common alone, and gui/common on nothing of gui.
# file:#include "folder/name.h" -> report the folders these rules forbid.
folders=$(find "$gui_root" -mindepth 1 -maxdepth 1 -type d -printf '%f\n')
cd "$gui_root" || exit 1
find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort \
| xargs grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' /dev/null \
| awk -v folders="$folders" '
    BEGIN { n = split(folders, f, "\n"); for (i = 1; i <= n; ++i) isFolder[f[i]] = 1 }
    {
        file = $0; sub(/:.*/, "", file)
        split(file, at, "/"); home = at[1]
        name = $0; sub(/^[^"]*"/, "", name); sub(/".*$/, "", name)
        split(name, parts, "/"); folder = parts[1]
        if (!(folder in isFolder) || folder == home) next
        if (folder == "mainwindow") { print file " includes " name " (the main window)"; status = 1 }
        else if (home == "common") { print file " includes " name " (above gui/common)"; status = 1 }
        else if (home == "appstate" && folder != "common") {
            print file " includes " name " (above gui/appstate)"; status = 1
        }
    }
    END {
        if (!status) print "no unit includes the main window; gui/appstate and gui/common stand alone"
        exit status
    }' || status=1
exit $status
