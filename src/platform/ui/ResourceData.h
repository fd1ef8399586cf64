#pragma once
// The compiled-in dialog templates, menus and pictures (generated from the
// files of resources/dialogs by tools/gen_dialogs.py). No Qt here.
#include "platform/ui/WinDefs.h"

namespace platform {

// One control of a dialog template; position and size in dialog units.
struct DialogControlData {
    int id;
    const char16_t* className;
    const char16_t* text;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
};

// A dialog template: its caption, position and size in dialog units, style,
// font and controls in z-order (which is also the tab order).
struct DialogTemplateData {
    unsigned id;
    const char16_t* caption;
    short x, y, cx, cy;
    DWORD style;
    DWORD exStyle;
    unsigned short fontPoints;
    const char16_t* fontFace;
    const DialogControlData* controls;
    unsigned controlCount;
    const char* source; // the file that defines it, for messages
};

// A menu as a flat list: depth 0 items belong to the menu itself, a popup's
// items follow it one level deeper.
struct MenuItemData {
    unsigned short depth;
    unsigned id;
    const char16_t* text;
    unsigned flags; // MF_POPUP, MF_SEPARATOR, MF_CHECKED, MF_GRAYED
};

struct MenuTemplateData {
    unsigned id;
    const MenuItemData* items;
    unsigned count;
};

// A picture compiled in: kind 0 an icon, 1 a bitmap; the bytes of a PNG file.
struct ImageResourceData {
    unsigned id;
    unsigned kind;
    const unsigned char* bytes;
    unsigned size;
};

// Sorted by id, each id once.
extern const DialogTemplateData g_dialogTemplates[];
extern const unsigned g_dialogTemplateCount;
extern const MenuTemplateData g_menuTemplates[];
extern const unsigned g_menuTemplateCount;
extern const ImageResourceData g_imageResources[];
extern const unsigned g_imageResourceCount;

const DialogTemplateData* FindDialogTemplate(unsigned id);

namespace test {
// The template is found for its id instead of the compiled-in one until the
// overrides are cleared (a test builds a form that differs from the
// program's own). The template must outlive its use.
void OverrideDialogTemplate(const DialogTemplateData* pTemplate);
void ClearDialogTemplateOverrides();
} // namespace test
const MenuTemplateData* FindMenuTemplate(unsigned id);
const ImageResourceData* FindImageResource(unsigned id, unsigned kind);

} // namespace platform

// Marks a resource id in the code, so that a test can check that every id
// the code names exists: DialogId(2237), MenuId(128), IconId(2002),
// BitmapId(300). Each is the id itself.
constexpr UINT DialogId(UINT id) noexcept { return id; }
constexpr UINT MenuId(UINT id) noexcept { return id; }
constexpr UINT IconId(UINT id) noexcept { return id; }
constexpr UINT BitmapId(UINT id) noexcept { return id; }
