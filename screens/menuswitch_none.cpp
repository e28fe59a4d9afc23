#include "screens/menuswitch.h"

// The window system says nothing here that tells a pointer's pass from the player's switch.
class MenuSwitch::Watch
{
};

MenuSwitch::MenuSwitch(QWidget *, QWidget *, QObject *parent)
    : QObject(parent)
{
}

MenuSwitch::~MenuSwitch() = default;

bool MenuSwitch::takeSwitch()
{
    return false;
}
