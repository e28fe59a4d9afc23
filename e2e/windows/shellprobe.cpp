// What Windows shows of a program, read through Windows' own calls, for the tests under Wine:
//   shellprobe controls TITLE
//       one line for each visible control of the visible top-level window whose title begins
//       so: its class, its text, whether it is checked and enabled, and its rectangle on the
//       screen ("left top width height"), separated by tabs;
//   shellprobe icon PROGRAM SIZE
//       the program's first icon as Windows loads it at that size, one line of "rrggbbaa" for
//       each pixel, row by row.
// Prints nothing and ends with status 1 where there is no such window or icon.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring &text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// The text of another process's control, asked of it without waiting on a program that hangs.
std::wstring controlText(HWND control)
{
    std::vector<wchar_t> text(1024, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
            SMTO_ABORTIFHUNG, 2000, &copied))
        return {};
    std::wstring line(text.data(), std::min<size_t>(copied, text.size() - 1));
    // A picture's control names its picture by number, after 0xffff, rather than by text.
    if (!line.empty() && line.front() == 0xffff)
        return {};
    for (wchar_t &character : line) {
        if (character == L'\r' || character == L'\n' || character == L'\t')
            character = L' ';
    }
    return line;
}

const char *checkState(HWND control, const std::wstring &className)
{
    if (className != L"Button")
        return "-";
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    if (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX && type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)
        return "-";
    DWORD_PTR state = 0;
    SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
    return state == BST_CHECKED ? "checked" : "unchecked";
}

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    if (!IsWindowVisible(control))
        return TRUE;
    wchar_t className[64] = {};
    GetClassNameW(control, className, 64);
    RECT rectangle {};
    GetWindowRect(control, &rectangle);
    std::printf("%s\t%s\t%s\t%s\t%ld %ld %ld %ld\n", utf8(className).c_str(), utf8(controlText(control)).c_str(),
        checkState(control, className), IsWindowEnabled(control) ? "enabled" : "disabled", rectangle.left,
        rectangle.top, rectangle.right - rectangle.left, rectangle.bottom - rectangle.top);
    return TRUE;
}

struct TitledWindow {
    std::wstring title;
    HWND window = nullptr;
};

BOOL CALLBACK findTitled(HWND window, LPARAM wanted)
{
    auto &titled = *reinterpret_cast<TitledWindow *>(wanted);
    const std::wstring title = controlText(window);
    if (!IsWindowVisible(window) || title.compare(0, titled.title.size(), titled.title) != 0)
        return TRUE;
    titled.window = window;
    return FALSE;
}

// An installer names each page after its own title ("... Setup: Installing"), so the window is
// the visible one whose title begins with the one given.
int printControls(const wchar_t *title)
{
    TitledWindow titled { title, nullptr };
    EnumWindows(findTitled, reinterpret_cast<LPARAM>(&titled));
    if (!titled.window)
        return 1;
    EnumChildWindows(titled.window, printControl, 0);
    return 0;
}

// The name of a resource, which may be a number, kept past the enumeration that found it. The
// icon groups are resources of type 14, RT_GROUP_ICON.
struct ResourceName {
    std::wstring text;
    LPCWSTR number = nullptr;
    LPCWSTR name() const { return number ? number : text.c_str(); }
};

BOOL CALLBACK firstIconGroup(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found)
{
    auto &group = *reinterpret_cast<std::vector<ResourceName> *>(found);
    group.push_back(IS_INTRESOURCE(name) ? ResourceName { {}, name } : ResourceName { name, nullptr });
    return FALSE;
}

int printIcon(const wchar_t *program, int size)
{
    const HMODULE module = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return 1;
    std::vector<ResourceName> groups;
    EnumResourceNamesW(module, MAKEINTRESOURCEW(14), firstIconGroup, reinterpret_cast<LONG_PTR>(&groups));
    const HICON icon = groups.empty() ? nullptr
                                      : static_cast<HICON>(LoadImageW(module, groups.front().name(), IMAGE_ICON, size, size, 0));
    if (!icon)
        return 1;
    ICONINFO info {};
    GetIconInfo(icon, &info);
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = size;
    format.bmiHeader.biHeight = -size;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(size_t(size) * size_t(size));
    const HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, info.hbmColor, 0, UINT(size), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (rows != size)
        return 1;
    for (const DWORD pixel : pixels) {
        std::printf("%02x%02x%02x%02x\n", unsigned(pixel >> 16 & 0xff), unsigned(pixel >> 8 & 0xff),
            unsigned(pixel & 0xff), unsigned(pixel >> 24));
    }
    return 0;
}

} // namespace

int main()
{
    int count = 0;
    LPWSTR *arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count == 3 && std::wcscmp(arguments[1], L"controls") == 0)
        return printControls(arguments[2]);
    if (count == 4 && std::wcscmp(arguments[1], L"icon") == 0)
        return printIcon(arguments[2], _wtoi(arguments[3]));
    std::fprintf(stderr, "usage: shellprobe controls TITLE | shellprobe icon PROGRAM SIZE\n");
    return 2;
}
