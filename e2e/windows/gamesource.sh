#!/usr/bin/env bash
# The game's source archive as the release build makes it, from a small source of its own: in a
# clone whose files are all committed, what git archive makes of the clone's commit, the same
# from two clones made at two times; with a file changed and one added and not committed, the
# tree as it is, as a commit on top of the clone's, with a warning that names both, and nothing
# written into the clone's repository; outside a clone, the tree alone, the same from two
# copies at two times. Files that .gitignore leaves out, such as the build folder that the
# archive is made from, are in none of them.
# Usage: gamesource.sh SOURCEARCHIVE_SCRIPT
set -uo pipefail
script=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../xsession.sh"
source "$here/../sourcecopy.sh"
command -v git >/dev/null || { echo "SKIP: no git"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.org GIT_COMMITTER_NAME=Tester \
    GIT_COMMITTER_EMAIL=tester@example.org GIT_AUTHOR_DATE="2026-12-01T12:00:00Z" GIT_COMMITTER_DATE="2026-12-01T12:00:00Z"

# Archives a folder as the build does, from its build folder inside it where it has one.
archive() {
    local build=$1
    [ -d "$1/build-here" ] && build=$1/build-here
    (cd "$build" && bash "$script" "$1" "$2" game-1.0 1797552000) 2>"$2.warnings" ||
        xsession_fail "no archive of $1: $(cat "$2.warnings")"
}
listed() {
    tar -tzf "$1" | sort | tr '\n' ' '
}

mkdir "$scratch/origin"
(cd "$scratch/origin" && git init -q && mkdir -p scripts && echo "the game" >README &&
    printf '#!/bin/sh\n' >scripts/run && chmod +x scripts/run && echo 'build*/' >.gitignore &&
    git add -A && git commit -q -m "The game") || xsession_fail "cannot make the fixture's repository"
commit=$(git -C "$scratch/origin" rev-parse HEAD)
everything="game-1.0/ game-1.0/.gitignore game-1.0/README game-1.0/scripts/ game-1.0/scripts/run "

# Two clones, their files of two times, and a build folder in one.
git clone -q "$scratch/origin" "$scratch/one" && git clone -q "$scratch/origin" "$scratch/two" ||
    xsession_fail "cannot clone the fixture"
sourcecopy_age "$scratch/one" 2
sourcecopy_age "$scratch/two" 1
mkdir "$scratch/one/build-here" && echo built >"$scratch/one/build-here/output"
archive "$scratch/one" "$scratch/one.tar.gz"
archive "$scratch/two" "$scratch/two.tar.gz"
cmp "$scratch/one.tar.gz" "$scratch/two.tar.gz" || xsession_fail "two clones of one commit give two archives"
xsession_expect "the commit archived from a clone" "$(zcat "$scratch/one.tar.gz" | git get-tar-commit-id)" "$commit"
git -C "$scratch/one" -c tar.umask=0022 archive --format=tar --prefix=game-1.0/ HEAD | gzip -9n |
    cmp -s - "$scratch/one.tar.gz" || xsession_fail "the archive of a clone is not what git archive makes of its commit"
xsession_expect "files archived from a clone" "$(listed "$scratch/one.tar.gz")" "$everything"
xsession_expect "warnings for a clone whose files are all committed" "$(cat "$scratch/one.tar.gz.warnings")" ""

# Changes not committed, in one clone.
echo "the game, changed" >"$scratch/one/README"
echo "a new file" >"$scratch/one/NEW"
objects=$(git -C "$scratch/one" count-objects -v)
status=$(git -C "$scratch/one" status --porcelain)
archive "$scratch/one" "$scratch/changed.tar.gz"
xsession_expect "files archived with changes not committed" "$(listed "$scratch/changed.tar.gz")" \
    "game-1.0/ game-1.0/.gitignore game-1.0/NEW game-1.0/README game-1.0/scripts/ game-1.0/scripts/run "
xsession_expect "the changed file, as archived" "$(tar -xzOf "$scratch/changed.tar.gz" game-1.0/README)" "the game, changed"
warning=$(cat "$scratch/changed.tar.gz.warnings")
for said in "changes that are not committed" "on top of $commit" "A	NEW" "M	README"; do
    grep -qF "$said" <<<"$warning" || xsession_fail "the warning does not say \"$said\": $warning"
done
echo "ok: the warning names the changes not committed"
changed_commit=$(zcat "$scratch/changed.tar.gz" | git get-tar-commit-id)
[ "$changed_commit" != "$commit" ] && grep -qF "as commit $changed_commit" <<<"$warning" ||
    xsession_fail "the archive with changes not committed is not of the commit the warning names"
xsession_expect "the clone's objects after an archive" "$(git -C "$scratch/one" count-objects -v)" "$objects"
xsession_expect "the clone's status after an archive" "$(git -C "$scratch/one" status --porcelain)" "$status"

# Outside a clone: two copies of the tree, of two times.
for copy in three four; do
    mkdir "$scratch/$copy" && git -C "$scratch/origin" archive HEAD | tar -x -C "$scratch/$copy" ||
        xsession_fail "cannot copy the fixture"
done
mkdir "$scratch/three/build-here" && echo built >"$scratch/three/build-here/output"
sourcecopy_age "$scratch/three" 2
sourcecopy_age "$scratch/four" 1
archive "$scratch/three" "$scratch/three.tar.gz"
archive "$scratch/four" "$scratch/four.tar.gz"
cmp "$scratch/three.tar.gz" "$scratch/four.tar.gz" || xsession_fail "two copies of one tree give two archives"
xsession_expect "files archived outside a clone" "$(listed "$scratch/three.tar.gz")" "$everything"
xsession_expect "the time of the files archived outside a clone" \
    "$(TZ=UTC tar -tvzf "$scratch/three.tar.gz" game-1.0/README | awk '{ print $4, $5 }')" "2026-12-18 00:00"
