# Copies the source as a checkout holds it, without build folders: sourcecopy FROM TO.
sourcecopy() {
    local from=$1 to=$2
    mkdir -p "$to"
    if git -C "$from" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$from" ls-files -co --exclude-standard -z |
            (cd "$from" && tar --null -T - -cf -) | tar -xf - -C "$to"
    else
        tar -C "$from" --exclude='./build*' --exclude='./debian/build' -cf - . | tar -xf - -C "$to"
    fi
}

# Gives every file and folder of a copy the time of a clone made that many minutes ago, so that
# two copies given two times build the same only where no file's time leaks into what is built:
# sourcecopy_age FOLDER MINUTES.
sourcecopy_age() {
    find "$1" -exec touch -h -d "@$(($(date +%s) - 60 * $2))" {} +
}
