#pragma once

#include <memory>

// Keeps a UI Automation client from stalling the program where the system's UI Automation
// would: under Wine 8, whose uiautomationcore.dll deadlocks the program's thread as soon as a
// client steps from a window to any element inside it. Wine hands each element Qt gives it to
// a thread of its own and waits for that thread, which first asks the program's thread, where
// Qt's elements live, for the element's id; neither wait ends, and the game takes no click and
// no key again. So under Wine the program gives a client no element of its windows, and the
// client reads there only what Wine itself knows of a window. On Windows Qt answers every
// request, as it does without the guard.
class UiAutomationGuard
{
public:
    // Watches the requests for as long as it lives; made once the application is.
    UiAutomationGuard();
    ~UiAutomationGuard();

    UiAutomationGuard(const UiAutomationGuard &) = delete;
    UiAutomationGuard &operator=(const UiAutomationGuard &) = delete;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};
