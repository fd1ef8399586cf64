/*
 * Carries the two live-graph options from the settings file into the running program and back. The
 * constructor loads and publishes them, a menu command changes one, publishes again and redraws,
 * and the destructor saves them. Readers elsewhere, such as the main frame's check marks, see the
 * published copy, so each change must be followed by Publish.
 */
#include "app/RirOveFileSubsystem.h"

#include "app/BaseApp.h"
#include "core/Defaults.h"
#include "core/Event.h"
#include "core/SettingsFile.h"
#include "runlink/LiveGraphOptions.h"

namespace {

constexpr const char16_t* kLiveGraphModeKey = u"LiveGraphMode";
constexpr const char16_t* kThermalTranspKey = u"ThermalTransp";

// The program's private settings: the defaults' file, else the file the
// defaults would use.
template <class Work>
void WithPrivateSettings(Work work)
{
    // Both conditions are needed, as defaults can exist without private settings. The fallback
    // file object lives only while work runs, so work must not keep a reference to it.
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr) {
        work(*pDefaults->GetPrivateSettings());
        return;
    }
    const CSettingsFile file(MakePrivateSettingsFileSpec());
    work(file);
}

} // namespace

CRirOveFileSubsystem::CRirOveFileSubsystem()
    : CFileSubsystem(CStr(kModel))
    , m_nLiveGraphMode(1)
    , m_bThermalTransp(1)
{
    if (IsValid()) {
        WithPrivateSettings([this](const CSettingsFile& file) {
            int value = 1;
            ProfileGetInt(file, SETTINGS_PRIVATE, CStr(kLiveGraphModeKey), value, 1);
            // A stored 7, for example, is ignored and the mode stays at the 1 set by the
            // initializer.
            if (value == 0 || value == 1)
                m_nLiveGraphMode = value;
            ProfileGetInt(file, SETTINGS_PRIVATE, CStr(kThermalTranspKey), value, 0);
            m_bThermalTransp = value != 0 ? 1 : 0;
        });
        // Only a valid subsystem becomes the program's global one.
        g_pFileSubsystem = this;
    }
    Publish();
}

CRirOveFileSubsystem::~CRirOveFileSubsystem()
{
    // (The base takes this object's menu handlers off the menu.)
    WithPrivateSettings([this](const CSettingsFile& file) {
        ProfileWriteIntIdx(file, SETTINGS_PRIVATE, CStr(kLiveGraphModeKey), static_cast<int>(m_nLiveGraphMode));
        ProfileWriteIntIdx(file, SETTINGS_PRIVATE, CStr(kThermalTranspKey), m_bThermalTransp != 0 ? 1 : 0);
    });
}

void CRirOveFileSubsystem::SetupMenuProcessing(zMenu* pMenu)
{
    CFileSubsystem::SetupMenuProcessing(pMenu);
    // The base has already seen the null menu; only this class's handler is left out.
    if (pMenu == nullptr)
        return;
    // One handler covers the whole range 1180 to 1182.
    pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CRirOveFileSubsystem::OnLiveGraphCommand, ID_LIVE_GRAPH_MODE_0,
                                        ID_THERMAL_TRANSP);
}

int CRirOveFileSubsystem::OnLiveGraphCommand(zEvent* pEvt)
{
    switch (pEvt->id) {
    case ID_LIVE_GRAPH_MODE_0:
        m_nLiveGraphMode = 0;
        break;
    case ID_LIVE_GRAPH_MODE_1:
        m_nLiveGraphMode = 1;
        break;
    case ID_THERMAL_TRANSP:
        m_bThermalTransp = m_bThermalTransp != 0 ? 0 : 1;
        break;
    default:
        return 0;
    }
    // Published before the redraw, so that the graphs are redrawn with the new options.
    Publish();
    RefreshLiveGraphs();
    return 1;
}

void CRirOveFileSubsystem::Publish() const
{
    SLiveGraphOptions options;
    options.nMode = m_nLiveGraphMode;
    options.bThermalTransp = m_bThermalTransp != 0;
    PublishLiveGraphOptions(options);
}
