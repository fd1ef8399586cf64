// The analyzer unit's configuration dialog: its title and texts, the
// registered handles told of the dialog and of how it ended, and a picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/SettingsFile.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/editors/HaldenConfigDlg.h"
#include "instrument/editors/InstrumentEditors.h"
#include "platform/PrivateProfile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TestHooks.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/ZVFormDialog.h"

namespace {

// Clears the unit's section before writing the serial number, so values left by an earlier test
// cannot show up. The configuration is created last, after its settings are in place.
std::shared_ptr<CInstConfigHalden> MakeUnit(int nUnit, const std::u16string& serial)
{
    const std::u16string settings = MakePublicSettingsFileSpec().GetPath().ToU16String();
    const std::u16string section = u"Unit " + CStr::FromUtf8(std::to_string(nUnit)).ToU16String();
    platform::DeleteProfileSection(settings, section);
    platform::WriteProfileString(settings, section, u"Serial", serial);
    return CreateHaldenConfig(nUnit);
}

class CCountingHandle : public CInstConfigData {
public:
    using CInstConfigData::CInstConfigData;
    // Keeps the pointer only as a sign that the call came. The test compares it with null after
    // the dialog has ended and does not follow it.
    void OnConfigDialog(CZVFormDialog* pDialog) override { m_pDialog = pDialog; }
    void OnConfigAccepted() override { ++m_nAccepted; }
    void OnConfigCancelled() override { ++m_nCancelled; }

    CZVFormDialog* m_pDialog = nullptr;
    int m_nAccepted = 0;
    int m_nCancelled = 0;
};

TEST(HaldenConfigDlgTest, ShowsTheUnitAndTellsTheHandles)
{
    const auto config = MakeUnit(2, u"0815");
    config->SetReportedIdentity(CStr(u"Halden 3-port analyzer"));
    config->SetReportedFirmware(CStr(u"Firmware 2.04"));
    CCountingHandle handle(config);
    handle.Register();

    // The checks inside the action run only if a dialog opens; this flag makes the test fail when
    // none does.
    bool bShown = false;
    // Must be set before the dialog is run, because that call returns only when the dialog has
    // ended, and the click at the end of this action is what ends it.
    platform::test::OnNextModalDialog([&](CDialog& d) {
        bShown = true;
        EXPECT_EQ(d.GetDlgItemText(CInstConfigHalden::IDC_SERIAL), u"0815");
        EXPECT_EQ(d.GetDlgItemText(CInstConfigHalden::IDC_IDENTITY), u"Halden 3-port analyzer");
        EXPECT_EQ(d.GetDlgItemText(CInstConfigHalden::IDC_FIRMWARE), u"Firmware 2.04");
        EXPECT_EQ(d.GetDlgItemText(CInstConfigHalden::IDC_PROGRAM), config->GetProgramName().ToU16String());
        EXPECT_EQ(CStr(d.GetWindowText()).ToUtf8(), "Configuration of " + config->GetDisplayName().ToUtf8());
        const std::filesystem::path local = halden::test::SaveShot(&d, "haldenconfigdlg.png");
        EXPECT_GT(std::filesystem::file_size(local), 1000u);
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(RunHaldenConfigDialog(*config));
    EXPECT_TRUE(bShown);
    EXPECT_NE(handle.m_pDialog, nullptr);
    EXPECT_EQ(handle.m_nAccepted, 1);
    EXPECT_EQ(handle.m_nCancelled, 0);

    // Configure opens the same dialog once it is installed; Cancel is told.
    InstallInstrumentEditors();
    platform::test::OnNextModalDialog([&](CDialog& d) { EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL)); });
    config->Configure();
    // Takes the installed dialog out again, since the setting is global and would reach later
    // tests.
    SetHaldenConfigDialog(nullptr);
    // The counts go on from the first dialog: still one accept from its OK, and now one cancel.
    EXPECT_EQ(handle.m_nAccepted, 1);
    EXPECT_EQ(handle.m_nCancelled, 1);
}

} // namespace
