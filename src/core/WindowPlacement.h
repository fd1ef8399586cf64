#pragma once
// CWindowPlacement: where a window was and whether it was open, kept in one
// key of a settings file, so that the main window, the instrument windows and
// the prep-unit status window reappear where the user left them.
//
// Stored value: eleven decimal integers separated by single blanks, in this
// order: open, flags, show command, minimised x, minimised y, maximised x,
// maximised y, normal left, normal top, normal right, normal bottom. The
// placement's length member is not stored.
//
// The placement is plain data here (SWindowPlacement, the fields of a window
// placement); the window it is bound to is reached through the small
// CPlacementWindow interface, which the window layer implements for its
// windows. No window code is needed to load or store a placement.
#include "core/SettingsFile.h"
#include "core/Str.h"
#include "platform/Types.h"

struct SPlacementPoint {
    LONG x = 0;
    LONG y = 0;
};

struct SPlacementRect {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// The size of a window placement record in bytes, the value of its length.
inline constexpr UINT kWindowPlacementLength = 44;

// The fields of a window placement.
struct SWindowPlacement {
    UINT length = kWindowPlacementLength;
    UINT flags = 0;
    UINT showCmd = 0;
    SPlacementPoint ptMinPosition;
    SPlacementPoint ptMaxPosition;
    SPlacementRect rcNormalPosition;
};

// The show commands this class uses (the window layer's values).
inline constexpr int kPlacementShowHide = 0;     // SW_HIDE
inline constexpr int kPlacementShowNormal = 1;   // SW_SHOWNORMAL

// The window side of a placement: what CWindowPlacement asks of the window it
// is bound to. The window layer implements it over its window objects.
class CPlacementWindow {
public:
    virtual ~CPlacementWindow();
    // The window's current placement; false when it cannot be had.
    virtual bool GetPlacement(SWindowPlacement& placement) = 0;
    // Moves the window to the placement's normal rectangle and gives it the
    // placement's show command.
    virtual void SetPlacement(const SWindowPlacement& placement) = 0;
    // Shows the window with a show command.
    virtual void Show(int showCmd) = 0;
    // Repaints the program's main window whole.
    virtual void RepaintMainWindow() = 0;
};

class CWindowPlacement {
public:
    CWindowPlacement();
    // Init with these arguments.
    CWindowPlacement(const CSettingsFile& settings, const CStr& section, const CStr& key,
                     bool bOpen);
    // Save when still bound.
    ~CWindowPlacement();
    CWindowPlacement(const CWindowPlacement&) = delete;
    CWindowPlacement& operator=(const CWindowPlacement&) = delete;

    // Loaded 0, open as given, unbound; takes the file, section and key, then
    // Load.
    void Init(const CSettingsFile& settings, const CStr& section, const CStr& key, bool bOpen);
    // Reads the key (at most 512 characters). An empty text leaves everything
    // as it is. Otherwise loaded 1, the length member is set, and the numbers
    // replace open and the placement fields in the stored order (fewer
    // numbers, or text that is not a number, leave the later fields as they
    // were).
    void Load();
    // Only when bound: takes the window's current placement and, when that
    // succeeds, writes the eleven integers and sets loaded. Returns whether
    // the value was written (false when unbound or the placement could not
    // be had).
    bool Save();
    // Open 1; binds the window. With a loaded placement, applies a copy of it
    // (hidden when bShow is false) and, when bShow is true, shows the window
    // with the stored show command and repaints the main window; without one,
    // shows the window normally and repaints the main window when bShow is
    // true. Ends with Save.
    void Attach(CPlacementWindow* pWindow, bool bShow);
    // Open 0 unless bKeepOpen. When bound: Save, unbind and repaint the main
    // window. The window argument is the caller's; the bound one is detached.
    void Detach(CPlacementWindow* pWindow, bool bKeepOpen);

    // Whether the window counts as open (stored with the placement).
    bool WasOpen() const { return m_bOpen != 0; }
    void SetOpen(bool bOpen) { m_bOpen = bOpen ? 1 : 0; }
    bool IsLoaded() const { return m_bLoaded != 0; }
    bool IsBound() const { return m_pWindow != nullptr; }
    const SWindowPlacement& GetPlacement() const { return m_Placement; }

    // The eleven integers of an open flag and a placement, as stored.
    static CStr FormatPlacement(int open, const SWindowPlacement& placement);
    // Parses the stored text into open and the placement in the stored order;
    // returns how many numbers were taken (the rest keep their values).
    static int ParsePlacement(const CStr& text, int& open, SWindowPlacement& placement);

    // The longest stored text read.
    static constexpr int kMaxStoredLength = 512;

private:
    WORD m_bLoaded;
    WORD m_bOpen;
    SWindowPlacement m_Placement;
    CPlacementWindow* m_pWindow;   // not owned
    CSettingsFile m_Settings;
    CStr m_strSection;
    CStr m_strKey;
};
