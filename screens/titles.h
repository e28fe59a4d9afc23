#pragma once

// The windows' titles, by which a player, a window manager and a screen reader know them. Plain
// text, so that the tests that play the real program look for the same (e2e/tools/facts.cpp).
namespace Titles {

// The game's name: the menu screen's title, and that of the dialog of a failure.
inline constexpr char game[] = "Justice Dept.";
inline constexpr char test[] = "Vlo Test";

}
