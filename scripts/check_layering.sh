#!/usr/bin/env bash
# Fails when a unit of brevolan_core (or its header) includes a header of Qt's widget,
# GUI, printing or chart modules, or a header of a brevolan_forms unit.
# Usage: check_layering.sh <core sources list> <forms sources list> <Qt include root>
set -u
core_list=$1 forms_list=$2 qt_root=$3

declare -A forbidden=()
for module in QtWidgets QtGui QtPrintSupport QtCharts; do
    [ -d "$qt_root/$module" ] || continue
    for header in "$qt_root/$module"/*; do
        forbidden[$(basename "$header")]=$module
    done
    forbidden[$module]=$module
done
while read -r form; do
    [ -n "$form" ] && forbidden[$(basename "${form%.*}").h]=brevolan_forms
done < "$forms_list"

status=0
while read -r source; do
    [ -n "$source" ] || continue
    for file in "$source" "${source%.*}.h"; do
        [ -f "$file" ] || continue
        while IFS= read -r line; do
            name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
            base=$(basename "$name")
            module=${name%%/*}
            if [ -n "${forbidden[$base]:-}" ] || { [ "$module" != "$name" ] && [ -n "${forbidden[$module]:-}" ]; }; then
                echo "$file includes $name (${forbidden[$base]:-${forbidden[$module]}})"
                status=1
            fi
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
    done
done < "$core_list"
[ $status -eq 0 ] && echo "brevolan_core includes no widget header"
exit $status
