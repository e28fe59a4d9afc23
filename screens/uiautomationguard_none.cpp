#include "screens/uiautomationguard.h"

// Screen readers here ask through the accessibility bus, which waits on no thread of the
// program's.
class UiAutomationGuard::Filter
{
};

UiAutomationGuard::UiAutomationGuard() = default;

UiAutomationGuard::~UiAutomationGuard() = default;
