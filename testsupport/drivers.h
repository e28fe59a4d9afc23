#pragma once

class MenuScreen;
class TestScreen;

// Delivers one tick of the re-deal timer at once, as its own timer event would.
void tick(TestScreen *screen);

// Presses the menu screen's training button, as a click does, and waits for the test screen
// to become the active window.
TestScreen *openTestScreen(MenuScreen *menu);
