// Reads a window as a screen reader on Windows reads it, through UI Automation's client API:
// the window and every element under it, in the order a screen reader's walk meets them, one
// line each.
//
// Usage: uiawalk TITLE
//   TITLE is the title of a top-level window. Each element prints as
//     <two spaces for each level>ControlType "Name" at X,Y WIDTHxHEIGHT[ description "..."]
//   A window of which UI Automation gives no element prints "no element" and the reason.
//   Exit status 1 where no window has the title or a step of the walk fails, with why on
//   standard error.
//
// The flat API of uiautomationcore.dll is used, as Wine's has it; its COM client classes may
// not be registered there. MinGW-w64 declares none of it, so it is declared here.

#include <windows.h>

#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

DECLARE_HANDLE(HUIANODE);

enum : int {
    directionNextSibling = 1,
    directionFirstChild = 3,
};

enum : int {
    boundingRectangleProperty = 30001,
    controlTypeProperty = 30003,
    nameProperty = 30005,
    fullDescriptionProperty = 30159,
};

struct Condition
{
    int type;
};
constexpr int conditionTrue = 0;

struct CacheRequest
{
    Condition *viewCondition;
    int scope;
    int *properties;
    int propertyCount;
    int *patterns;
    int patternCount;
    int elementMode;
};
constexpr int scopeElement = 1;
constexpr int elementModeFull = 1;

using NodeFromHandle = HRESULT(WINAPI *)(HWND, HUIANODE *);
using Navigate = HRESULT(WINAPI *)(HUIANODE, int, Condition *, CacheRequest *, SAFEARRAY **, BSTR *);
using GetPropertyValue = HRESULT(WINAPI *)(HUIANODE, int, VARIANT *);
using NodeFromVariant = HRESULT(WINAPI *)(VARIANT *, HUIANODE *);
using NodeRelease = BOOL(WINAPI *)(HUIANODE);

// A walk reads no more than this, so that a tree that loops cannot keep it going.
constexpr int elementLimit = 200;
constexpr int depthLimit = 12;

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "uiawalk: %s\n", why.c_str());
    std::exit(1);
}

std::string utf8(const wchar_t *text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

// Names of the control types, as UI Automation numbers them from 50000.
const char *const controlTypes[] = {
    "Button", "Calendar", "CheckBox", "ComboBox", "Edit", "Hyperlink", "Image", "ListItem", "List",
    "Menu", "MenuBar", "MenuItem", "ProgressBar", "RadioButton", "ScrollBar", "Slider", "Spinner",
    "StatusBar", "Tab", "TabItem", "Text", "ToolBar", "ToolTip", "Tree", "TreeItem", "Custom", "Group",
    "Thumb", "DataGrid", "DataItem", "Document", "SplitButton", "Window", "Pane", "Header",
    "HeaderItem", "Table", "TitleBar", "Separator", "SemanticZoom", "AppBar",
};

class Walk
{
public:
    Walk()
        : m_library(LoadLibraryW(L"uiautomationcore.dll"))
    {
        if (!m_library)
            fail("cannot load uiautomationcore.dll");
        m_nodeFromHandle = resolve<NodeFromHandle>("UiaNodeFromHandle");
        m_navigate = resolve<Navigate>("UiaNavigate");
        m_getPropertyValue = resolve<GetPropertyValue>("UiaGetPropertyValue");
        m_nodeFromVariant = resolve<NodeFromVariant>("UiaHUiaNodeFromVariant");
        m_nodeRelease = resolve<NodeRelease>("UiaNodeRelease");
    }

    void window(HWND window)
    {
        HUIANODE node = nullptr;
        const HRESULT result = m_nodeFromHandle(window, &node);
        if (FAILED(result) || !node) {
            std::printf("no element (UiaNodeFromHandle: %s)\n", hex(result).c_str());
            return;
        }
        element(node, 0);
    }

private:
    template<typename Function>
    Function resolve(const char *name)
    {
        // The flat API's functions come untyped from the library, as any resolved symbol does.
        auto function = reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(m_library, name)));
        if (!function)
            fail(std::string("uiautomationcore.dll has no ") + name);
        return function;
    }

    static std::string hex(HRESULT result)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(result));
        return text;
    }

    // Prints an element and what lies under it, then releases it.
    void element(HUIANODE node, int depth)
    {
        if (++m_elements > elementLimit)
            fail("more than " + std::to_string(elementLimit) + " elements");
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        line += controlType(node) + " \"" + text(node, nameProperty) + "\" at " + rectangle(node);
        const std::string description = text(node, fullDescriptionProperty);
        if (!description.empty())
            line += " description \"" + description + '"';
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        if (depth >= depthLimit)
            fail("deeper than " + std::to_string(depthLimit) + " levels");
        for (HUIANODE child = next(node, directionFirstChild); child;) {
            HUIANODE sibling = next(child, directionNextSibling);
            element(child, depth + 1);
            child = sibling;
        }
        m_nodeRelease(node);
    }

    HUIANODE next(HUIANODE node, int direction)
    {
        Condition all{conditionTrue};
        CacheRequest request{&all, scopeElement, nullptr, 0, nullptr, 0, elementModeFull};
        SAFEARRAY *found = nullptr;
        BSTR structure = nullptr;
        const HRESULT result = m_navigate(node, direction, &all, &request, &found, &structure);
        SysFreeString(structure);
        if (FAILED(result))
            fail("UiaNavigate failed: " + hex(result));
        if (!found)
            return nullptr;
        // The first cell of what it found holds the element.
        LONG at[2] = {0, 0};
        VARIANT cell;
        VariantInit(&cell);
        HUIANODE next = nullptr;
        if (SUCCEEDED(SafeArrayGetElement(found, at, &cell)))
            m_nodeFromVariant(&cell, &next);
        VariantClear(&cell);
        SafeArrayDestroy(found);
        return next;
    }

    VARIANT property(HUIANODE node, int id)
    {
        VARIANT value;
        VariantInit(&value);
        if (FAILED(m_getPropertyValue(node, id, &value)))
            VariantInit(&value);
        return value;
    }

    std::string text(HUIANODE node, int id)
    {
        VARIANT value = property(node, id);
        std::string out;
        if (value.vt == VT_BSTR && value.bstrVal)
            out = utf8(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
        VariantClear(&value);
        return out;
    }

    std::string controlType(HUIANODE node)
    {
        VARIANT value = property(node, controlTypeProperty);
        std::string out = "Unknown";
        if (value.vt == VT_I4) {
            const long index = value.lVal - 50000;
            out = index >= 0 && index < long(std::size(controlTypes)) ? controlTypes[index] : "Type" + std::to_string(value.lVal);
        }
        VariantClear(&value);
        return out;
    }

    // Left, top, width and height on the screen, in whole pixels.
    std::string rectangle(HUIANODE node)
    {
        VARIANT value = property(node, boundingRectangleProperty);
        std::string out = "none";
        if (value.vt == (VT_ARRAY | VT_R8) && value.parray && SafeArrayGetDim(value.parray) == 1) {
            LONG low = 0;
            LONG high = -1;
            SafeArrayGetLBound(value.parray, 1, &low);
            SafeArrayGetUBound(value.parray, 1, &high);
            if (high - low + 1 == 4) {
                double edges[4];
                for (LONG i = 0; i < 4; ++i) {
                    LONG at = low + i;
                    SafeArrayGetElement(value.parray, &at, &edges[i]);
                }
                char text[64];
                std::snprintf(text, sizeof text, "%.0f,%.0f %.0fx%.0f", edges[0], edges[1], edges[2], edges[3]);
                out = text;
            }
        }
        VariantClear(&value);
        return out;
    }

    HMODULE m_library;
    NodeFromHandle m_nodeFromHandle;
    Navigate m_navigate;
    GetPropertyValue m_getPropertyValue;
    NodeFromVariant m_nodeFromVariant;
    NodeRelease m_nodeRelease;
    int m_elements = 0;
};

}

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 2)
        fail("usage: uiawalk TITLE");
    // A bare title, as a window carries it: no longer than a title bar could show.
    if (wcslen(argv[1]) > 256)
        fail("the title is longer than 256 characters");
    HWND window = FindWindowW(nullptr, argv[1]);
    if (!window)
        fail("no window is titled \"" + utf8(argv[1], static_cast<int>(wcslen(argv[1]))) + '"');
    // A screen reader's process is a multithreaded apartment of COM; so is this one.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        fail("cannot start COM");
    Walk().window(window);
    CoUninitialize();
    return 0;
}
