#include "pictures/childhandles.h"

#include <QProcess>

#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>

namespace ChildHandles {

namespace {

// The list of the handles a process inherits, and the extended start-up information that
// carries it to CreateProcess: Qt's pipes of the three standard streams, which it made
// inheritable, and no other handle of the game's, inheritable or not.
class HandleList
{
public:
    ~HandleList()
    {
        if (m_attributes)
            ::DeleteProcThreadAttributeList(m_attributes);
    }

    void restrict(QProcess::CreateProcessArguments *arguments)
    {
        const STARTUPINFOW &startup = *arguments->startupInfo;
        m_handles = {startup.hStdInput, startup.hStdOutput, startup.hStdError};
        // Each handle once: the list refuses one listed twice.
        std::sort(m_handles.begin(), m_handles.end());
        const auto end = std::unique(m_handles.begin(), m_handles.end());
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        m_storage = std::make_unique<char[]>(size);
        auto *attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(m_storage.get());
        if (::InitializeProcThreadAttributeList(attributes, 1, 0, &size))
            m_attributes = attributes;
        if (!m_attributes
            || !::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, m_handles.data(),
                                            SIZE_T(end - m_handles.begin()) * sizeof(HANDLE), nullptr, nullptr)) {
            // Created so, the process would inherit every inheritable handle: it is ended
            // before it runs.
            arguments->flags |= CREATE_SUSPENDED;
            m_failed = true;
            return;
        }
        m_startup.StartupInfo = startup;
        m_startup.StartupInfo.cb = sizeof m_startup;
        m_startup.lpAttributeList = attributes;
        arguments->startupInfo = &m_startup.StartupInfo;
        arguments->flags |= EXTENDED_STARTUPINFO_PRESENT;
    }

    bool failed() const { return m_failed; }

private:
    std::array<HANDLE, 3> m_handles{};
    std::unique_ptr<char[]> m_storage;
    LPPROC_THREAD_ATTRIBUTE_LIST m_attributes = nullptr;
    STARTUPINFOEXW m_startup{};
    bool m_failed = false;
};

}

void startWithStandardStreamsOnly(QProcess &process)
{
    HandleList handles;
    process.setCreateProcessArgumentsModifier(
        [&handles](QProcess::CreateProcessArguments *arguments) { handles.restrict(arguments); });
    process.start();
    process.setCreateProcessArgumentsModifier({});
    if (handles.failed())
        process.kill();
}

}
