// Writes the facts of the game that the scripts playing the real program look for, as a shell
// file they source: the picture files' names, which the build gives, and the windows' titles
// and where their controls lie, from the game's own layout. Built for the machine that runs the
// tests, whatever the game is built for.
// Usage: facts FILE

#include "screens/layout.h"
#include "screens/titles.h"

#include <cstdio>
#include <string>

namespace {

// In single quotes, each quote in the text closed, escaped and opened again.
std::string quoted(const std::string &text)
{
    std::string shell = "'";
    for (const char letter : text)
        shell += letter == '\'' ? std::string("'\\''") : std::string(1, letter);
    return shell + "'";
}

// "left top width height", in pixels.
std::string pixels(const Layout::Rect &twips)
{
    return std::to_string(Layout::toPixels(twips.left)) + ' ' + std::to_string(Layout::toPixels(twips.top)) + ' '
        + std::to_string(Layout::toPixels(twips.width)) + ' ' + std::to_string(Layout::toPixels(twips.height));
}

}

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: facts FILE\n");
        return 2;
    }
    std::string facts = "# The game's facts, as the scripts that play it look for them: written by its build from its\n"
                        "# own sources (e2e/tools/facts.cpp).\n";
    const auto set = [&facts](const char *name, const std::string &value) {
        facts += std::string(name) + '=' + quoted(value) + '\n';
    };
    set("JUSTICE_FACE_DOWN_PICTURE", JUSTICE_FACE_DOWN_PICTURE);
    set("JUSTICE_FIND_PICTURE", JUSTICE_FIND_PICTURE);
    set("JUSTICE_MISS_PICTURE", JUSTICE_MISS_PICTURE);
    facts += "JUSTICE_PICTURES=(" + quoted(JUSTICE_FACE_DOWN_PICTURE) + ' ' + quoted(JUSTICE_FIND_PICTURE) + ' '
        + quoted(JUSTICE_MISS_PICTURE) + ")\n";
    set("JUSTICE_GAME_TITLE", Titles::game);
    set("JUSTICE_TEST_TITLE", Titles::test);
    // The test screen's inner area, below its menu bar, in pixels; the menu screen has no menu bar.
    set("JUSTICE_TEST_HEIGHT", std::to_string(Layout::toPixels(Layout::Test::height)));

    // Where each control lies in its window's inner area, by its name: the menu screen's, the
    // test screen's, and the card in each slot as the face-down picture draws it.
    facts += "declare -gA JUSTICE_CONTROLS=(\n";
    const auto place = [&facts](const std::string &name, const Layout::Rect &twips) {
        facts += "    [" + name + "]=" + quoted(pixels(twips)) + '\n';
    };
    place("Command1", Layout::Menu::Command1);
    place("Exit", Layout::Menu::Exit);
    place("Starttestbutton", Layout::Test::Starttestbutton);
    place("Restart", Layout::Test::Restart);
    place("Exitprog", Layout::Test::Exitprog);
    place("Wins", Layout::Test::Wins);
    for (int slot = 1; slot <= Deal::slotCount; ++slot) {
        const Layout::Point corner = Layout::Test::slotCorner(slot);
        place("slot" + std::to_string(slot),
              {corner.left, corner.top, Layout::Test::card.width, Layout::Test::card.height});
    }
    facts += ")\n";

    std::FILE *out = std::fopen(argv[1], "w");
    const bool written = out && std::fputs(facts.c_str(), out) != EOF;
    if (!out || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "facts: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
