#pragma once

class CardView;
class MenuScreen;
class TestScreen;

// Deals at once the deal the re-deal timer is armed for, as its tick would; a test cannot go
// on where it is not armed.
void redealNow(TestScreen *screen);

// Presses the menu screen's training button, as a click does, and waits for the test screen
// to become the active window.
TestScreen *openTestScreen(MenuScreen *menu);

// Clicks a card where it lies on its table, as the mouse does.
void clickCard(const CardView *card);
// Posts the press and the release of such a click, for an event loop to deliver.
void postClickOnCard(const CardView *card);
