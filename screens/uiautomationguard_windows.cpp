#include "screens/uiautomationguard.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace {

// The object id with which a UI Automation client asks a window for its root element.
constexpr LONG automationRootRequest = -25;

bool underWine()
{
    HMODULE system = GetModuleHandleW(L"ntdll.dll");
    return system && GetProcAddress(system, "wine_get_version");
}

}

// Answers a request for a window's root element with none, before Qt would answer it with the
// root of its elements; a client then reads only what the system itself knows of the window.
class UiAutomationGuard::Filter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message != WM_GETOBJECT || static_cast<LONG>(msg->lParam) != automationRootRequest)
            return false;
        *result = 0;
        return true;
    }
};

UiAutomationGuard::UiAutomationGuard()
{
    if (!underWine())
        return;
    m_filter = std::make_unique<Filter>();
    QCoreApplication::instance()->installNativeEventFilter(m_filter.get());
}

UiAutomationGuard::~UiAutomationGuard()
{
    if (m_filter)
        QCoreApplication::instance()->removeNativeEventFilter(m_filter.get());
}
