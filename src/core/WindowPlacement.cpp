// Window placements kept in a settings key.
#include "core/WindowPlacement.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/PrivateProfile.h"

CPlacementWindow::~CPlacementWindow() = default;

CWindowPlacement::CWindowPlacement() : m_bLoaded(0), m_bOpen(0), m_pWindow(nullptr) {}

CWindowPlacement::CWindowPlacement(const CSettingsFile& settings, const CStr& section,
                                   const CStr& key, bool bOpen)
    : CWindowPlacement()
{
    Init(settings, section, key, bOpen);
}

// While bound, the destructor calls into the window through Save, and the pointer is not owned:
// the window must outlive this object or be detached first.
CWindowPlacement::~CWindowPlacement()
{
    if (m_pWindow)
        Save();
}

void CWindowPlacement::Init(const CSettingsFile& settings, const CStr& section, const CStr& key,
                            bool bOpen)
{
    m_bLoaded = 0;
    m_bOpen = bOpen ? 1 : 0;
    // A window bound earlier is let go here without a Save or a repaint; call Detach first to keep
    // its placement.
    m_pWindow = nullptr;
    m_Settings = settings;
    m_strSection = section;
    m_strKey = key;
    Load();
}

void CWindowPlacement::Load()
{
    CStr text;
    ProfileGetStringNamed(m_Settings, m_strSection, m_strKey, text, kMaxStoredLength, CStr());
    if (text.IsEmpty())
        return;
    m_bLoaded = 1;
    m_Placement.length = kWindowPlacementLength;
    int open = m_bOpen;
    ParsePlacement(text, open, m_Placement);
    // The open flag is a 16-bit field; any nonzero number counts as open.
    m_bOpen = static_cast<WORD>(open);
}

bool CWindowPlacement::Save()
{
    if (!m_pWindow)
        return false;
    // Filled as a local so that a failed query leaves the last known placement in m_Placement.
    SWindowPlacement current;
    if (!m_pWindow->GetPlacement(current))
        return false;
    current.length = kWindowPlacementLength;
    m_Placement = current;
    // The flag is written as a signed 16-bit number: a stored -1 loads as 65535 and goes out as -1
    // again.
    const CStr text = FormatPlacement(static_cast<std::int16_t>(m_bOpen), m_Placement);
    const bool written = platform::WriteProfileString(
        m_Settings.GetProfilePath(), m_strSection.ToU16String(), m_strKey.ToU16String(),
        text.ToU16String());
    if (written)
        m_bLoaded = 1;
    return written;
}

void CWindowPlacement::Attach(CPlacementWindow* pWindow, bool bShow)
{
    // Set before the null check, so Attach with null still marks the window as open, though
    // nothing is shown or saved.
    m_bOpen = 1;
    m_pWindow = pWindow;
    if (!m_pWindow)
        return;
    if (m_bLoaded) {
        // Only the copy gets the hide command; m_Placement keeps the stored one until the Save
        // below replaces it with what the window reports.
        SWindowPlacement copy = m_Placement;
        if (!bShow)
            copy.showCmd = kPlacementShowHide;
        m_pWindow->SetPlacement(copy);
        if (bShow) {
            m_pWindow->Show(static_cast<int>(m_Placement.showCmd));
            m_pWindow->RepaintMainWindow();
        }
    } else if (bShow) {
        m_pWindow->Show(kPlacementShowNormal);
        m_pWindow->RepaintMainWindow();
    }
    Save();
}

void CWindowPlacement::Detach(CPlacementWindow* /*pWindow*/, bool bKeepOpen)
{
    // Changed before Save so that the key gets the new flag; without a bound window it changes in
    // memory only.
    if (!bKeepOpen)
        m_bOpen = 0;
    if (!m_pWindow)
        return;
    Save();
    CPlacementWindow* window = m_pWindow;
    // Cleared before the repaint, so code that runs during it finds this object unbound.
    m_pWindow = nullptr;
    window->RepaintMainWindow();
}

CStr CWindowPlacement::FormatPlacement(int open, const SWindowPlacement& p)
{
    // Flags and show command go out as signed values because ParsePlacement ends at numbers above
    // 2147483647: 0xFFFFFFFF is stored as -1, not as 4294967295.
    const std::array<long long, 11> values = {
        open,
        static_cast<std::int32_t>(p.flags),
        static_cast<std::int32_t>(p.showCmd),
        p.ptMinPosition.x,
        p.ptMinPosition.y,
        p.ptMaxPosition.x,
        p.ptMaxPosition.y,
        p.rcNormalPosition.left,
        p.rcNormalPosition.top,
        p.rcNormalPosition.right,
        p.rcNormalPosition.bottom,
    };
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            text.push_back(' ');
        text += std::to_string(values[i]);
    }
    return CStr::FromUtf8(text);
}

int CWindowPlacement::ParsePlacement(const CStr& text, int& open, SWindowPlacement& p)
{
    std::int32_t* const fields[11] = {
        nullptr,   // the open flag, taken separately
        reinterpret_cast<std::int32_t*>(&p.flags),
        reinterpret_cast<std::int32_t*>(&p.showCmd),
        &p.ptMinPosition.x,
        &p.ptMinPosition.y,
        &p.ptMaxPosition.x,
        &p.ptMaxPosition.y,
        &p.rcNormalPosition.left,
        &p.rcNormalPosition.top,
        &p.rcNormalPosition.right,
        &p.rcNormalPosition.bottom,
    };
    const std::u16string& s = text.ToU16String();
    std::size_t pos = 0;
    int taken = 0;
    for (int i = 0; i < 11; ++i) {
        while (pos < s.size() && (s[pos] == u' ' || s[pos] == u'\t'))
            ++pos;
        bool negative = false;
        if (pos < s.size() && (s[pos] == u'-' || s[pos] == u'+')) {
            negative = s[pos] == u'-';
            ++pos;
        }
        // Ends the parse at the end of the text, at a lone sign or at other characters: "1 0 x"
        // gives 2 numbers. Blanks are optional before a sign, so "1-5" reads as 1 and -5.
        if (pos >= s.size() || s[pos] < u'0' || s[pos] > u'9')
            break;
        long long value = 0;
        bool overflow = false;
        while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
            // Capped at 2147483648 so that a long run of digits cannot overflow long long. That
            // value still passes as -2147483648, while without a minus sign it fails the range
            // check below.
            value = value * 10 + (s[pos] - u'0');
            if (value > (1LL << 31))
                overflow = true;
            if (overflow)
                value = 1LL << 31;
            ++pos;
        }
        if (negative)
            value = -value;
        // A number that does not fit 32 bits ends the parse, as a field
        // cannot hold it.
        if (overflow || value > std::numeric_limits<std::int32_t>::max() ||
            value < std::numeric_limits<std::int32_t>::min())
            break;
        if (i == 0)
            open = static_cast<int>(value);
        else
            *fields[i] = static_cast<std::int32_t>(value);
        ++taken;
    }
    return taken;
}
