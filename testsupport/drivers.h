#pragma once

class Card;
class MenuScreen;
class TestScreen;

// Delivers one tick of the re-deal timer at once, as its own timer event would.
void tick(TestScreen *screen);

// Presses the menu screen's training button, as a click does, and waits for the test screen
// to become the active window.
TestScreen *openTestScreen(MenuScreen *menu);

// Clicks a card where it lies on its table, as the mouse does.
void clickCard(const Card *card);
// Posts the press and the release of such a click, for an event loop to deliver.
void postClickOnCard(const Card *card);
