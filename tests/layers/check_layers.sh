#!/bin/sh
# Reads every #include of src/ and fails on one that points up or sideways
# against the table in layers.txt (a game folder a platform folder includes, a
# mission another mission does not build on, a library header outside the
# folders that wrap it). A folder missing from the table fails too, so a new
# one is given its place.
#
#   check_layers.sh SRC_DIR [TABLE]
set -u
src=$1
table=${2:-$(dirname "$0")/layers.txt}
[ -d "$src" ] || {
    echo "check_layers: no folder $src" >&2
    exit 2
}

find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort | xargs awk -v src="$src/" -v table="$table" '
function closure(folder,    seen, queue, head, tail, f, n, parts, i) {
    # Every folder reachable from folder along the table, as " a b c ".
    if (folder in reach)
        return reach[folder]
    head = 0; tail = 0; queue[tail++] = folder; seen[folder] = 1
    while (head < tail) {
        f = queue[head++]
        n = split(uses[f], parts, " ")
        for (i = 1; i <= n; i++)
            if (!(parts[i] in seen)) { seen[parts[i]] = 1; queue[tail++] = parts[i] }
    }
    reach[folder] = " "
    for (f in seen) reach[folder] = reach[folder] f " "
    return reach[folder]
}
function fail(message) {
    print FILENAME ":" FNR ": " message > "/dev/stderr"
    failures++
}
BEGIN {
    while ((getline line < table) > 0) {
        sub(/#.*/, "", line)
        n = split(line, word, " ")
        if (n == 0) continue
        if (word[1] == "library") {
            libraries++; libName[libraries] = word[2]; libPattern[libraries] = word[3]
            libFolders[libraries] = " "
            for (i = 4; i <= n; i++) libFolders[libraries] = libFolders[libraries] word[i] " "
            continue
        }
        known[word[1]] = 1
        uses[word[1]] = ""
        for (i = 2; i <= n; i++) if (word[i] != "-") uses[word[1]] = uses[word[1]] " " word[i]
    }
    close(table)
}
FNR == 1 {
    folder = substr(FILENAME, length(src) + 1)
    sub(/\/[^\/]*$/, "", folder)
    if (!(folder in known)) {
        fail("the folder " folder " has no line in " table)
        nextfile
    }
}
/^[ \t]*#[ \t]*include[ \t]*[<"]/ {
    header = $0
    sub(/^[ \t]*#[ \t]*include[ \t]*/, "", header)
    quoted = substr(header, 1, 1) == "\""
    header = substr(header, 2)
    sub(/[">].*/, "", header)
    if (quoted && index(header, "/") > 0) {
        target = header
        sub(/\/[^\/]*$/, "", target)
        if (target != folder && uses[folder] != " *" && index(closure(folder), " " target " ") == 0)
            fail("includes \"" header "\": " folder " may use only" (uses[folder] == "" ? " its own folder" : uses[folder]) " (and what they use), see " table)
        next
    }
    if (quoted)
        next
    for (l = 1; l <= libraries; l++)
        if (header ~ libPattern[l] && index(libFolders[l], " " folder " ") == 0)
            fail("includes <" header ">: only" libFolders[l] "may use " libName[l])
}
END {
    if (failures > 0) {
        print failures " include(s) point the wrong way" > "/dev/stderr"
        exit 1
    }
}'
