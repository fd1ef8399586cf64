/*
 * Holds the program-wide options: locates and opens the settings files, reads grid, histogram,
 * destination and mode values from them, and writes part of them back. Constructing a CDefaults
 * registers it for GetDefaults, and it counts as valid only when both settings files existed. Menu
 * events reach its handlers, which change the options and tell the main window through the
 * replaceable CMainWindowServices object; without one, those window actions are skipped. Service
 * mode ties together a flag, an option key, a timer and a start time. Free functions supply
 * colours and line styles for numbered series.
 */
#include "core/Defaults.h"
#include "core/Seams.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/BaseUnits.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/ParallelQueue.h"
#include "core/ReportDestName.h"
#include "platform/ProgramFolder.h"

namespace {

// String ids.
constexpr UINT IDS_SETTINGS_FILE_MISSING = 3803;
// "PrintFromScreenDest" names one of the destination codes 0 to 4.
constexpr WORD kDestKindNameCount = 5;

// Longest program path taken.
constexpr int kMaxProgramPath = 1000;
// Buffer sizes of the text keys.
constexpr int kGridKeySize = 128;
constexpr int kDestKeySize = 100;

const char16_t* const kPrivate = u"private";

CDefaults* g_pDefaults = nullptr;
std::unique_ptr<CMainWindowServices>& Services()
{
    // A function-local static is built on first use, so other static objects may call this during
    // start-up whatever the initialization order.
    static std::unique_ptr<CMainWindowServices> s_pServices;
    return s_pServices;
}
CDefaults::TimeSource g_pfnTimeSource = nullptr;

// Scans `count` integers as "%i" does (decimal, "0x" hexadecimal, leading
// 0 octal, each after optional white space); false when fewer are there.
bool ScanIntegers(const CStr& text, int* values, int count)
{
    // Must outlive the loop, since p points into it.
    const std::string narrow = text.ToUtf8();
    const char* p = narrow.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        // strtol sets errno on overflow but never resets it on success, so an old ERANGE would be
        // taken for a new one.
        errno = 0;
        // Base 0 picks the notation from the prefix: "10" gives 10, "010" gives 8 and "0x10" gives
        // 16.
        const long value = std::strtol(p, &end, 0);
        // No digits were found, at the end of the text or at a character such as a comma. For
        // "1,0" the first value is stored and the second fails, so callers must not use the array
        // after false.
        if (end == p)
            return false;
        // Values beyond 32 bits are clamped instead of wrapped: 3000000000 becomes 2147483647. The
        // range comparison is needed where long has 64 bits and ERANGE would not be reported.
        if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
            values[i] = value > 0 ? INT32_MAX : INT32_MIN;
        else
            values[i] = static_cast<int>(value);
        p = end;
    }
    return true;
}

// Gives a text such as "1 0 1 0", the form ReadINI scans. Set flags are written as exactly 1,
// because ReadINI takes any other number as clear.
CStr FlagsText(const BYTE* flags)
{
    return MakeFormat(u"%i %i %i %i") % (flags[0] ? 1 : 0) % (flags[1] ? 1 : 0) % (flags[2] ? 1 : 0) %
           (flags[3] ? 1 : 0);
}

// The grid mode of one grid: none for a clear flag, else styled or plain.
int GridMode(BYTE flag, EGridStyle style)
{
    if (flag == 0)
        return 0;
    // Any value other than plain counts as styled, including a number outside the enumeration that
    // ReadINI took from the file.
    return style != GRID_STYLE_PLAIN ? 2 : 1;
}

// The palette (red, green, blue).
constexpr BYTE kPalette[16][3] = {
    {255, 0, 0},     {0, 225, 0},     {0, 0, 225},     {0, 158, 158},
    {158, 0, 158},   {158, 158, 0},   {0, 60, 120},    {158, 158, 158},
    {0, 205, 205},   {255, 0, 255},   {0, 255, 255},   {255, 255, 0},
    {0, 128, 128},   {128, 0, 128},   {0, 128, 0},     {0, 0, 128},
};

int PositiveModulo(int value, int modulus)
{
    // The % operator keeps the sign of the dividend: -1 % 16 is -1, which becomes 15 here. The
    // modulus must be positive.
    const int r = value % modulus;
    return r < 0 ? r + modulus : r;
}

} // namespace

// ---- window side ------------------------------------------------------------------

CMainWindowServices::~CMainWindowServices() = default;

// Does nothing by default, so an implementation without this dialog need not override it.
void CMainWindowServices::OpenUnitSelectionDialog(CBaseUnits&)
{
}

// Takes ownership and destroys the previous object, so pointers obtained earlier from
// GetMainWindowServices become invalid. A null argument leaves no services.
void SetMainWindowServices(std::unique_ptr<CMainWindowServices> pServices)
{
    Services() = std::move(pServices);
}

CMainWindowServices* GetMainWindowServices()
{
    return Services().get();
}

// Null before a CDefaults exists and after the registered one is destroyed. An object whose
// settings files were missing is returned as well.
CDefaults* GetDefaults()
{
    return g_pDefaults;
}

// ---- construction -------------------------------------------------------------------

CDefaults::CDefaults()
    : m_bValid(0)
    , m_nPrintFromScreenDest(4)
    , m_nFillHist(1)
    , m_bGridHorz{0, 0, 0, 0}
    , m_bGridVert{0, 0, 0, 0}
    , m_eHorzStyle(GRID_STYLE_PLAIN)
    , m_eVertStyle(GRID_STYLE_PLAIN)
    , m_bZovmosCompatible(0)
    , m_bServiceMode(0)
    , m_nServiceTimer(0)
    , m_tServiceStart(0)
    , m_pMenu(nullptr)
{
    // Registered first, so code called during the rest of construction already finds this object,
    // though not yet filled in. A later CDefaults takes the place of an earlier one.
    g_pDefaults = this;

    m_ProgramFile = CFileSpec(CStr(CStr(platform::GetProgramFilePath()), kMaxProgramPath));
    m_strProgramFolder = m_ProgramFile.GetDriveDirectory();

    m_PublicSettingsFile = MakePublicSettingsFileSpec();
    m_pPublicSettings = std::make_unique<CSettingsFile>(m_PublicSettingsFile);

    // The private file is looked for only when the public one existed, and the queues are created
    // only after both were found and read.
    if (m_pPublicSettings->Existed()) {
        m_PrivateSettingsFile = MakePrivateSettingsFileSpec();
        m_pPrivateSettings = std::make_unique<CSettingsFile>(m_PrivateSettingsFile);
        if (m_pPrivateSettings->Existed()) {
            ReadINI();
            m_pIdleQueue2 = std::make_unique<CParallelQueue>(PARALLEL_PRIORITY_2);
            m_pIdleQueue4 = std::make_unique<CParallelQueue>(PARALLEL_PRIORITY_4);
            m_pIdleQueue8 = std::make_unique<CParallelQueue>(PARALLEL_PRIORITY_8);
            m_bValid = 1;
            return;
        }
    }
    // Reached when either file is missing. The options keep their initial values and there are no
    // queues. With the public file missing there is no private settings object either, so ReadINI
    // and WriteINI return at once.
    LogPostErrorId(IDS_SETTINGS_FILE_MISSING);
}

CDefaults::~CDefaults()
{
    // The handlers refer to this object and must go before it does. The menu is not owned, so it
    // has to exist still at this point.
    if (m_pMenu != nullptr) {
        m_pMenu->RemoveMenuCommandHandlers(this);
        m_pMenu->RemoveMenuSetupHandlers(this);
    }
    m_pPublicSettings.reset();
    // The explicit resets fix the order whatever the order of the member declarations: the queues
    // end while the private settings still exist.
    m_pIdleQueue2.reset();
    m_pIdleQueue4.reset();
    m_pIdleQueue8.reset();
    m_pPrivateSettings.reset();
    // Leaves the pointer alone when a newer object has registered itself.
    if (g_pDefaults == this)
        g_pDefaults = nullptr;
}

// ---- settings -------------------------------------------------------------------------

void CDefaults::ReadINI()
{
    if (!m_pPrivateSettings)
        return;
    const CSettingsFile& file = *m_pPrivateSettings;
    CBaseUnits::Instance().ReadINI(file);

    CStr text;
    int horz[4] = {}, vert[4] = {}, styles[2] = {};
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(u"GridHorz"), text, kGridKeySize, CStr());
    // A missing key gives an empty text, on which the scan fails; that is how absent keys are
    // noticed.
    const bool bHorz = ScanIntegers(text, horz, 4);
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(u"GridVert"), text, kGridKeySize, CStr());
    const bool bVert = ScanIntegers(text, vert, 4);
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(u"GridLineStyle"), text, kGridKeySize, CStr());
    const bool bStyles = ScanIntegers(text, styles, 2);

    if (bHorz) {
        // Only the number 1 sets a flag; 2 or -1 clears it.
        for (int i = 0; i < 4; ++i)
            m_bGridHorz[i] = horz[i] == 1 ? 1 : 0;
    }
    if (bVert) {
        for (int i = 0; i < 4; ++i)
            m_bGridVert[i] = vert[i] == 1 ? 1 : 0;
    }
    if (bStyles) {
        // The numbers are taken unchecked, so a style may lie outside the enumeration; GridMode
        // and EditGridOptions each deal with that.
        m_eHorzStyle = static_cast<EGridStyle>(styles[0]);
        m_eVertStyle = static_cast<EGridStyle>(styles[1]);
    }
    // One incomplete key is enough to drop all three. With "1 0 1" in GridHorz, valid GridVert and
    // GridLineStyle values are replaced too.
    if (!bHorz || !bVert || !bStyles) {
        // The older keys, one number for all flags and one for both styles.
        for (int i = 0; i < 4; ++i) {
            m_bGridHorz[i] = 0;
            m_bGridVert[i] = 0;
        }
        // 1 sets the vertical flags, 2 the horizontal ones and 3, the default, both. Only entries
        // 0 and 2 are set, the first of each pair that SetGridOptions and SetGridOptionsAlt choose
        // from.
        int mode = 3;
        ProfileGetInt(file, SETTINGS_PRIVATE, CStr(u"GridMode"), mode, 3);
        if (mode == 1 || mode == 3) {
            m_bGridVert[0] = 1;
            m_bGridVert[2] = 1;
        }
        if (mode == 2 || mode == 3) {
            m_bGridHorz[0] = 1;
            m_bGridHorz[2] = 1;
        }
        int style = 0;
        ProfileGetInt(file, SETTINGS_PRIVATE, CStr(u"GridStyle"), style, 0);
        m_eHorzStyle = m_eVertStyle = style != 0 ? GRID_STYLE_STYLED : GRID_STYLE_PLAIN;
    }

    // A missing key therefore turns filling off, although the constructor starts with it on.
    int fill = 0;
    ProfileGetInt(file, SETTINGS_PRIVATE, CStr(u"FillHist"), fill, 0);
    m_nFillHist = fill != 0 ? 1 : 0;

    m_nPrintFromScreenDest = 0;
    ProfileGetString(file, SETTINGS_PUBLIC, CStr(u"PrintFromScreenDest"), text, kDestKeySize, CStr(u"Invalid"));
    for (WORD kind = 0; kind < kDestKindNameCount; ++kind) {
        if (text == GetReportDestName(kind)) {
            // Codes 3 and 4 are recognized by name but replaced with 0, the same result as for a
            // name that matches nothing.
            m_nPrintFromScreenDest = kind > 2 ? 0 : kind;
            break;
        }
    }

    int value = 0;
    ProfileGetInt(file, SETTINGS_PRIVATE, CStr(u"ZovmosCompatable"), value, 0);
    m_bZovmosCompatible = value != 0 ? 1 : 0;
    ProfileGetInt(file, SETTINGS_PRIVATE, CStr(u"StartServiceMode"), value, 0);
    m_bServiceMode = value != 0 ? 1 : 0;
}

// Saves only the units, the histogram flag and the grid values; the print destination, the
// compatibility flag and the service start flag are read by ReadINI but not written here.
void CDefaults::WriteINI()
{
    if (!m_pPrivateSettings)
        return;
    const CSettingsFile& file = *m_pPrivateSettings;
    CBaseUnits::Instance().WriteINI(file);
    const CStr section(kPrivate);
    ProfileWriteIntNamed(file, section, CStr(u"FillHist"), m_nFillHist);
    ProfileWriteString(file, section, CStr(u"GridHorz"), FlagsText(m_bGridHorz));
    ProfileWriteString(file, section, CStr(u"GridVert"), FlagsText(m_bGridVert));
    ProfileWriteString(file, section, CStr(u"GridLineStyle"),
                       CStr(MakeFormat(u"%i %i") % static_cast<int>(m_eHorzStyle) % static_cast<int>(m_eVertStyle)));
}

// ---- extensions and files -------------------------------------------------------------

CStr& CDefaults::GetExtension(CStr& strExt, int nDataId) const
{
    // Only the low 16 bits count, so 65836 (65536 + 300) is treated as 300 and gives ".SMP". Code
    // 628 and unknown codes yield a mask with an asterisk, not a bare extension.
    switch (static_cast<WORD>(nDataId)) {
    case 300: case 501: case 551: case 625: case 1300: case 1401: case 1451:
        strExt = u".SMP";
        break;
    case 302: case 502: case 552: case 627: case 1303: case 1403: case 1453:
        strExt = u".ANC";
        break;
    case 304: case 503: case 554: case 629: case 1304: case 1404: case 1454:
        strExt = u".RPO";
        break;
    case 320:
        strExt = u".ADP";
        break;
    case 338:
        strExt = u".MTH";
        break;
    case 553: case 634: case 1302:
        strExt = u".MTP";
        break;
    case 628:
        strExt = u"*.PEN";
        break;
    case 725:
        strExt = u".DEG";
        break;
    case 1021:
        strExt = u".STB";
        break;
    case 1050:
        strExt = u".SVT";
        break;
    case 1620:
        strExt = u".SVT-Kex";
        break;
    default:
        strExt = u"*.$$$";
        break;
    }
    return strExt;
}

// Only composes the name, from the program's folder and its own name; whether such a file exists
// is not checked.
CFileSpec CDefaults::GetDefaultSampleSpec() const
{
    CFileSpec spec;
    spec.SetDirectoryPath(m_strProgramFolder);
    spec.SetBaseName(m_ProgramFile.GetName());
    spec.SetExtension(CStr(u".SMP"));
    return spec;
}

// ---- grids ------------------------------------------------------------------------------

SGridOptions CDefaults::GetGridOptions() const
{
    SGridOptions options;
    for (int i = 0; i < 4; ++i) {
        options.bHorz[i] = m_bGridHorz[i];
        options.bVert[i] = m_bGridVert[i];
    }
    options.eHorzStyle = m_eHorzStyle;
    options.eVertStyle = m_eVertStyle;
    return options;
}

// Changes nothing in spite of its name. The selector picks flags 0 and 1 or flags 2 and 3; the
// first flag is combined with the horizontal style, the second with the vertical one. Horizontal
// flags 1 0 1 0 with plain styles give modes 1 and 0 for either selector.
SAxisGridModes CDefaults::SetGridOptions(bool bSelector) const
{
    const int first = bSelector ? 0 : 2;
    return {GridMode(m_bGridHorz[first], m_eHorzStyle), GridMode(m_bGridHorz[first + 1], m_eVertStyle)};
}

// The same choice made from the vertical flags.
SAxisGridModes CDefaults::SetGridOptionsAlt(bool bSelector) const
{
    const int first = bSelector ? 0 : 2;
    return {GridMode(m_bGridVert[first], m_eHorzStyle), GridMode(m_bGridVert[first + 1], m_eVertStyle)};
}

void CDefaults::EditGridOptions()
{
    CMainWindowServices* pServices = GetMainWindowServices();
    if (pServices == nullptr)
        return;
    // The dialog edits a copy, so cancelling leaves the members as they were.
    SGridOptions options = GetGridOptions();
    // The dialog shows a style outside its two choices as the first one.
    if (options.eHorzStyle != GRID_STYLE_STYLED)
        options.eHorzStyle = GRID_STYLE_PLAIN;
    if (options.eVertStyle != GRID_STYLE_STYLED)
        options.eVertStyle = GRID_STYLE_PLAIN;
    if (!pServices->EditGridOptions(options))
        return;
    // Brings whatever nonzero value the dialog returned down to 1, the only number ReadINI accepts
    // as set.
    for (int i = 0; i < 4; ++i) {
        m_bGridHorz[i] = options.bHorz[i] != 0 ? 1 : 0;
        m_bGridVert[i] = options.bVert[i] != 0 ? 1 : 0;
    }
    m_eHorzStyle = options.eHorzStyle;
    m_eVertStyle = options.eVertStyle;
    WriteINI();
}

// ---- menu ---------------------------------------------------------------------------------

void CDefaults::SetupMenuProcessing(zMenu* pMenu)
{
    if (pMenu == nullptr)
        return;
    // Removing the old registrations first lets the object move to another menu, and keeps a
    // second call with the same menu from handling each command twice. A null menu leaves the
    // existing registration in force.
    if (m_pMenu != nullptr) {
        m_pMenu->RemoveMenuCommandHandlers(this);
        m_pMenu->RemoveMenuSetupHandlers(this);
    }
    m_pMenu = pMenu;
    pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CDefaults::SetReportOptions, ID_FILL_HISTOGRAMS, ID_FILL_HISTOGRAMS);
    pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CDefaults::SetReportOptions, ID_GRID_OPTIONS, ID_GRID_OPTIONS);
    pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CDefaults::ToggleServiceMode, ID_SERVICE_MODE, ID_SERVICE_MODE);
    pMenu->AddHandler<EVT_MENU_SETUP>(this, &CDefaults::DoSetupMenu);
}

// The message is posted after any non-null event, even when the grid dialog was cancelled. The
// histogram toggle changes memory only and reaches the file with the next WriteINI.
int CDefaults::SetReportOptions(zEvent* pEvt)
{
    if (pEvt == nullptr)
        return 0;
    if (pEvt->id == ID_GRID_OPTIONS)
        EditGridOptions();
    else if (pEvt->id == ID_FILL_HISTOGRAMS)
        m_nFillHist = m_nFillHist != 0 ? 0 : 1;
    if (CMainWindowServices* pServices = GetMainWindowServices())
        pServices->PostMainWindowMessage(WM_REPORT_OPTIONS_CHANGED, 0, 0);
    return 1;
}

int CDefaults::DoSetupMenu(zEvent*)
{
    // The check mark is set from the flag each time the menu is prepared, so code that switches
    // service mode need not update the menu.
    if (CMainWindowServices* pServices = GetMainWindowServices())
        pServices->CheckMenuItem(ID_SERVICE_MODE, m_bServiceMode != 0);
    return 0;
}

// ---- service mode ---------------------------------------------------------------------------

void CDefaults::SetTimeSource(TimeSource source)
{
    // A null source returns Now to the system clock. The source is shared by the whole program and
    // must count in seconds, since CheckServiceMode divides by 3600.
    g_pfnTimeSource = source;
}

std::int64_t CDefaults::Now()
{
    return g_pfnTimeSource != nullptr ? g_pfnTimeSource() : static_cast<std::int64_t>(std::time(nullptr));
}

void CDefaults::StopServiceMode()
{
    m_bServiceMode = 0;
    ClearOptionKey(kServiceModeOptionKey);
    // Falls back to the fixed timer number when none was recorded, so a kill is requested in
    // either case.
    if (CMainWindowServices* pServices = GetMainWindowServices())
        pServices->KillMainWindowTimer(m_nServiceTimer != 0 ? m_nServiceTimer : SERVICE_TIMER_ID);
    m_nServiceTimer = 0;
}

int CDefaults::ToggleServiceMode(zEvent*)
{
    // Leaving service mode needs no password; only entering it may.
    if (m_bServiceMode != 0) {
        StopServiceMode();
        return 1;
    }
    // Read anew at each start, so an edited settings file takes effect without a restart. A
    // nonzero value skips the password prompt.
    int startFlag = 0;
    if (m_pPrivateSettings)
        ProfileGetInt(*m_pPrivateSettings, SETTINGS_PRIVATE, CStr(u"StartServiceMode"), startFlag, 0);
    CMainWindowServices* pServices = GetMainWindowServices();
    bool bStart = startFlag != 0;
    // Without the flag and without window services nobody can be asked, so the mode stays off.
    if (!bStart && pServices != nullptr)
        bStart = pServices->ServiceModePasswordPrompt(CStr(u"ALL"));
    if (!bStart) {
        ClearOptionKey(kServiceModeOptionKey);
        return 1;
    }
    m_bServiceMode = 1;
    // The number is recorded only when the timer was really set. The mode starts even without one,
    // but then ends by age only if something else calls CheckServiceMode.
    if (pServices != nullptr && pServices->SetMainWindowTimer(SERVICE_TIMER_ID, SERVICE_TIMER_PERIOD))
        m_nServiceTimer = SERVICE_TIMER_ID;
    SetOptionKey(kServiceModeOptionKey);
    m_tServiceStart = Now();
    return 1;
}

void CDefaults::CheckServiceMode()
{
    // With the mode off, this brings the option key and the timer back in line with the flag.
    if (m_bServiceMode == 0) {
        ClearOptionKey(kServiceModeOptionKey);
        if (CMainWindowServices* pServices = GetMainWindowServices())
            pServices->KillMainWindowTimer(m_nServiceTimer != 0 ? m_nServiceTimer : SERVICE_TIMER_ID);
        m_nServiceTimer = 0;
        return;
    }
    // Whole hours only, and the limit itself is still allowed: with a limit of 1, 7199 seconds
    // give 1 and the mode goes on, while 7200 give 2 and end it.
    const std::int64_t hours = (Now() - m_tServiceStart) / 3600;
    if (hours > kServiceModeHours)
        StopServiceMode();
}

// ---- palette ----------------------------------------------------------------------------------

DWORD SeriesColor(int nIndex)
{
    // Red goes into the lowest byte, then green, then blue. Index 6 (0, 60, 120) gives 0x783C00;
    // index 16 starts again at the first colour and -1 takes the last.
    const BYTE* rgb = kPalette[PositiveModulo(nIndex, 16)];
    return static_cast<DWORD>(rgb[0]) | (static_cast<DWORD>(rgb[1]) << 8) | (static_cast<DWORD>(rgb[2]) << 16);
}

int SeriesStyle(int nIndex)
{
    // Nine styles against sixteen colours: a pair of colour and style repeats only after 144
    // series.
    return PositiveModulo(nIndex, 9);
}

// This library's seam (core/Seams.h).
const CSeam kMainWindowServicesSeam("Main window services", "core", [] { return Services() != nullptr; });
