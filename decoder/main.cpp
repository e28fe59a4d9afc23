// The game's picture decoder: a process of its own, so that a file which makes a reader loop
// or allocate without end costs the game a killed helper and a dialog, never a frozen window.

#include "decoder/service.h"

int main(int, char *[])
{
    return DecoderService::serve(PictureDecode::decode);
}
