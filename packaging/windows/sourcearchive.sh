#!/usr/bin/env bash
# Writes the game's source, as the build sees it, as the archive that git archive makes of a
# commit: the same bytes from every clone of one commit, and only the files a commit holds.
#
# In a clone whose files are all committed, that is the clone's commit. Where files were changed
# or added and not committed, the archive holds them as they are, which is what was built: it
# is made from a commit of the tree on top of the clone's, and says so, as does this script.
# Outside a clone (the unpacked archive, say) it is a commit of the tree alone, dated TIME.
# Nothing is written into the clone's repository: its objects are only read.
# Usage: sourcearchive.sh SOURCE_FOLDER OUTPUT PREFIX TIME
set -euo pipefail
source_folder=$(cd "$1" && pwd)
output=$2
prefix=$3
time=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree of every file of the folder but those .gitignore leaves out, and a commit of it.
export GIT_AUTHOR_NAME="Justice Dept. developers" GIT_AUTHOR_EMAIL="developers@justicedept.org"
export GIT_COMMITTER_NAME="$GIT_AUTHOR_NAME" GIT_COMMITTER_EMAIL="$GIT_AUTHOR_EMAIL"
if [ "$(git -C "$source_folder" rev-parse --show-toplevel 2>/dev/null)" = "$source_folder" ] &&
    head=$(git -C "$source_folder" rev-parse --verify -q HEAD); then
    objects=$(cd "$source_folder" && realpath "$(git rev-parse --git-path objects)")
    index=$(cd "$source_folder" && realpath "$(git rev-parse --git-path index)")
    mkdir "$work/objects"
    export GIT_INDEX_FILE="$work/index" GIT_OBJECT_DIRECTORY="$work/objects" GIT_ALTERNATE_OBJECT_DIRECTORIES="$objects"
    # The clone's own index, for the times of its files: only what changed is read again.
    cp "$index" "$GIT_INDEX_FILE" 2>/dev/null || git -C "$source_folder" read-tree HEAD
    git -C "$source_folder" add -A .
    tree=$(git -C "$source_folder" write-tree)
    if [ "$tree" = "$(git -C "$source_folder" rev-parse "HEAD^{tree}")" ]; then
        commit=$head
    else
        changed=$(git -C "$source_folder" diff-index --cached --name-status HEAD |
            awk 'NR <= 20 { print } END { if (NR > 20) print "and " NR - 20 " more" }')
        date=$(git -C "$source_folder" show -s --format=%cI HEAD)
        commit=$(GIT_AUTHOR_DATE=$date GIT_COMMITTER_DATE=$date git -C "$source_folder" commit-tree "$tree" -p "$head" \
            -m "Changes not committed, on top of $head")
        echo "warning: the source has changes that are not committed; $(basename "$output") holds them, as" \
            "commit $commit on top of $head:" >&2
        sed 's/^/    /' <<<"$changed" >&2
    fi
else
    export GIT_DIR="$work/git" GIT_WORK_TREE="$source_folder"
    git init -q
    git -C "$source_folder" add -A .
    commit=$(GIT_AUTHOR_DATE="@$time +0000" GIT_COMMITTER_DATE="@$time +0000" git commit-tree "$(git write-tree)" \
        -m "The source tree, outside a clone")
fi

git -C "$source_folder" -c tar.umask=0022 archive --format=tar --prefix="$prefix/" "$commit" | gzip -9n >"$output.new"
# Written anew only where it changed.
if cmp -s "$output.new" "$output"; then
    rm "$output.new"
else
    mv "$output.new" "$output"
fi
