#!/usr/bin/env bash
# Fails when a unit of the desktop program deletes, moves, copies or replaces a file or folder
# other than through gui/common/filechanges (deletes, moves, links) and gui/common/textfilewriter
# (whole-file writes and copies): those two keep the old file whole where a change fails, and
# name the file in their failure. Comments are not looked at.
# Usage: check_filechanges.sh <gui folder>
set -u
gui_root=$1
cd "$gui_root" || exit 1

# What changes a file in Qt, the C++ library and the C library.
pattern='QFile::(remove|rename|copy|moveToTrash|link)\b|\.(removeRecursively|rmdir|rmpath|moveToTrash)\(|QDir\(\)\.remove\(|\b(std::filesystem|fs)::(remove|remove_all|rename|copy|copy_file|create_hard_link|create_symlink|resize_file)\b|(^|[^A-Za-z0-9_.>:])::(rename|renameat|unlink|remove|link|truncate)\(|\bQSaveFile\b'

find . -type f \( -name '*.h' -o -name '*.cpp' \) ! -path './common/filechanges.*' ! -path './common/textfilewriter.*' \
    | sed 's|^\./||' | sort \
    | xargs grep -n -E "$pattern" /dev/null \
    | awk -F: '{ text = $0; sub(/^[^:]*:[^:]*:/, "", text); if (text ~ /^[[:space:]]*\/\//) next; print $1 ":" $2 " changes a file outside gui/common/filechanges:" text; found = 1 }
               END { if (!found) { print "every file change goes through gui/common/filechanges"; exit 0 } exit 1 }'
