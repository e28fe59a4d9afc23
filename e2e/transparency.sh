# Whether a picture is a shape on transparency, as a desktop's icons are: it has an alpha
# channel and its four corners are transparent. transparency_check FILE says which and why not.
transparency_check() {
    local found
    found=$(convert -background none "$1" -format \
        '%[channels] %[fx:p{0,0}.a] %[fx:p{w-1,0}.a] %[fx:p{0,h-1}.a] %[fx:p{w-1,h-1}.a]' info: 2>&1)
    [[ "$found" =~ ^[a-z]+a\ 0\ 0\ 0\ 0$ ]] || { echo "$1 is not a shape on transparency (channels, corners' alpha: $found)"; return 1; }
}
