#!/usr/bin/env bash
# Fails when the build uses a file of a Debian package that scripts/setup.sh neither lists
# nor pulls in through the dependencies of what it lists: a fresh machine that ran only the
# setup script would then build differently, or stop at configure or link time.
#
# Usage: check_packages.sh <build folder> <setup script>
# What counts as used: every CMake package configuration and every program or library that
# CMake found (its cache), and every library a link line names (build.ninja or link.txt).
# Exit codes: 0 all reached, 1 packages missing (named on stderr), 77 no dpkg here (skipped).
set -u

build=${1:?build folder}
setup=${2:?setup script}

if ! command -v dpkg >/dev/null || ! command -v dpkg-query >/dev/null; then
    echo "SKIP: dpkg and dpkg-query are not available; the package list can only be checked on Debian"
    exit 77
fi
cache="$build/CMakeCache.txt"
if [ ! -f "$cache" ] || [ ! -f "$setup" ]; then
    echo "missing $cache or $setup" >&2
    exit 1
fi

listed=$(sed -n '/^packages=(/,/^)/p' "$setup" | sed 's/#.*//' | tr -s ' \t()' '\n' \
    | grep -E '^[a-z0-9][a-z0-9.+-]+$' | sort -u)
if [ -z "$listed" ]; then
    echo "no packages=( ... ) list found in $setup" >&2
    exit 1
fi

# Files the build used, one a line.
used_files() {
    # Package configurations: the config file in each <Name>_DIR folder.
    local name dir file
    grep -E '^[A-Za-z0-9_]+_DIR:PATH=/' "$cache" | sed 's/_DIR:PATH=/ /' | while read -r name dir; do
        for file in "$dir/${name}Config.cmake" "$dir/${name,,}-config.cmake"; do
            [ -f "$file" ] && { echo "$file"; break; }
        done
    done
    # Programs and libraries CMake found.
    grep -E '^[A-Za-z0-9_.+-]+:FILEPATH=/' "$cache" | sed 's/^[^=]*=//'
    # Libraries the link lines name, by absolute path or by -l name.
    local links
    if [ -f "$build/build.ninja" ]; then
        links=$(grep -E '^ *LINK_LIBRARIES *=' "$build/build.ninja")
    else
        links=$(find "$build" -name link.txt -exec cat {} + 2>/dev/null)
    fi
    printf '%s\n' "$links" | grep -oE '(^|[ :])/[^ :]*\.(so|a)(\.[0-9]+)*' | sed 's/^[ :]//'
    printf '%s\n' "$links" | grep -oE '(^| )-l[A-Za-z0-9_+.-]+' | sed 's/^ *-l//' | sort -u \
        | while read -r name; do
            for file in /usr/lib/*-linux-gnu*/lib"$name".so /usr/lib/lib"$name".so \
                        /usr/lib/*-linux-gnu*/lib"$name".a /usr/lib/lib"$name".a; do
                [ -e "$file" ] && { echo "$file"; break; }
            done
        done
}

# "package<TAB>file" for every used file, "?<TAB>file" where no package owns it. dpkg knows
# a file by its own path (a -dev package owns the libx.so link), else by its link target (a
# program behind the alternatives links) or by its twin across the /usr merge.
owners() {
    local -A real owner
    local file path package
    while read -r file; do
        [ -n "$file" ] && [ -e "$file" ] && real[$file]=$(readlink -f "$file")
    done < <(used_files | sort -u)
    [ ${#real[@]} -gt 0 ] || return 0
    while IFS=$'\t' read -r path package; do
        owner[$path]=$package
    done < <(for file in "${!real[@]}"; do
                 path=${real[$file]}
                 printf '%s\n' "$file" "$path" "${path#/usr}" "/usr$path"
             done | sort -u | tr '\n' '\0' | LC_ALL=C xargs -0 dpkg -S 2>/dev/null | grep -v '^diversion' \
                 | sed -n 's/^\([^:, ]*\)\(:[a-z0-9]*\)\{0,1\}: \(.*\)$/\3\t\1/p')
    for file in "${!real[@]}"; do
        path=${real[$file]}
        package=${owner[$file]:-${owner[$path]:-${owner[${path#/usr}]:-${owner[/usr$path]:-?}}}}
        printf '%s\t%s\n' "$package" "$file"
    done
}

# Packages reached from the listed ones through installed Depends and Pre-Depends. Of a
# choice "a | b" the first installed one (or an installed provider) counts, as apt picks.
reached() {
    dpkg-query -W -f='${Package}\t${db:Status-Abbrev}\t${Provides}\t${Pre-Depends}, ${Depends}\n' \
        2>/dev/null | awk -F'\t' -v listed="$listed" '
            function bare(text) { sub(/^[ \t]+/, "", text); sub(/[ \t(:].*$/, "", text); return text }
            $2 ~ /^.i/ {
                installed[$1] = 1
                deps[$1] = $4
                n = split($3, provides, ",")
                for (i = 1; i <= n; i++) {
                    v = bare(provides[i])
                    if (v != "" && !(v in provider)) provider[v] = $1
                }
            }
            END {
                n = split(listed, queue, "\n")
                for (i = 1; i <= n; i++) seen[queue[i]] = 1
                for (head = 1; head <= n; head++) {
                    groups = split(deps[queue[head]], group, ",")
                    for (g = 1; g <= groups; g++) {
                        choices = split(group[g], choice, "|")
                        pick = ""
                        for (c = 1; c <= choices && pick == ""; c++) {
                            name = bare(choice[c])
                            if (name in installed) pick = name
                            else if (name in provider) pick = provider[name]
                        }
                        if (pick != "" && !(pick in seen)) { seen[pick] = 1; queue[++n] = pick }
                    }
                }
                for (p in seen) print p
            }'
}

reach=$(reached | sort -u)
missing=$(owners | sort | awk -F'\t' -v reach="$reach" '
    BEGIN { n = split(reach, r, "\n"); for (i = 1; i <= n; i++) ok[r[i]] = 1 }
    $1 == "?" { print "no Debian package owns " $2; next }
    !($1 in ok) { files[$1] = files[$1] " " $2 }
    END { for (p in files) print p ":" files[p] }' | sort)

if [ -n "$missing" ]; then
    echo "scripts/setup.sh does not install these packages the build uses (add them to its list):" >&2
    printf '%s\n' "$missing" >&2
    exit 1
fi
echo "every package the build uses is installed by scripts/setup.sh"
