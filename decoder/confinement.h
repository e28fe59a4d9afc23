#pragma once

// What the decoder gives up before it reads a byte from outside: it ends with the game, and a
// fault in a reader leaves nothing behind and asks nothing of the player.
namespace Confinement {

void enter();

}
