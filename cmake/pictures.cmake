# The game reads its three picture files from the folder that holds the executable: the
# face-down picture, the find's and the miss's. Named here alone: the game, its installed
# layout, its documents and the tests that play it take the names from here.
set(JUSTICE_FACE_DOWN_PICTURE CrestofJustice.jpg)
set(JUSTICE_FIND_PICTURE Perp.jpg)
set(JUSTICE_MISS_PICTURE Zumbrel3.jpg)
