// The unit configuration dialog with the calibration's texts and the gas
// inlet names: the texts shown, names typed and accepted, names typed and
// cancelled, and a picture.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calibration/editors/CalConfigFields.h"
#include "calibration/editors/CalSystem.h"
#include "core/DateTime.h"
#include "core/Format.h"
#include "core/SettingsFile.h"
#include "instrument/HaldenUnit.h"
#include "instrument/InstConfigHalden.h"
#include "instrument/editors/HaldenConfigDlg.h"
#include "manualcontrol/ManualSrc.h"
#include "platform/PrivateProfile.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "storage/FileManager.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/ZVField.h"
#include "ui/ZVFormDialog.h"

namespace fs = std::filesystem;

namespace {

// Feeds a made-up calibration block through the analyzer's status into the unit, opens the real
// configuration dialog and reads its controls by number. The fixture prepares the configuration,
// the status and the editors before it builds the calibration system that ties them together. The
// tests then follow gas names from the typed fields into the configuration, the manual-control
// object and the file, or check that Cancel stops them on the way.
class CalConfigDialogTest : public ::testing::Test {
protected:
    CalConfigDialogTest()
    {
        platform::EnsureWindowSystem();
        // Fixes the decimal point, since the expected texts are written as 18.5000 and not with a
        // comma.
        std::setlocale(LC_ALL, "C");
        CDateTime::SetTextFormattingAvailable(true);
        config->Set10mmHgTransducer(true);
        SCalBlock block = SCalBlock::Defaults();
        block.SetFloat(SCalBlock::W_SYSTEM_VOLUME, 18.5f);
        block.SetFloat(SCalBlock::W_KR_VOLUME, 7.25f);
        // One scale is set to 0.991 of 5.1e-6, which the dialog shows as 99; a scale left at its
        // default shows 100.
        block.SetFloat(SCalBlock::W_SCALE + 1, 5.1e-6f * 0.991f);
        // Only the volume calibration gets a date here. The port volumes below receive values but
        // no date, so their date text has to stay empty.
        block.SetInt(SCalBlock::W_DATE + SCalBlock::ITEM_VOLUMES, 1700000000);
        for (int p = 0; p < 3; ++p)
            block.SetFloat(SCalBlock::W_PORT_VOLUME + p, 1.5f + static_cast<float>(p));
        std::vector<BYTE> status(CManualSrc::kBlockSize, 0);
        // The calibration block starts at byte 76 of the status block; the bytes around it stay
        // zero.
        block.ToBytes(status.data() + 76);
        manual.UpdateStatus(status.data());
        InstallCalibrationEditors();
        system = std::make_unique<CCalSystem>(config, &manual, nullptr, nullptr, &manager);
    }
    // The formatting switch is static, so it is turned off again for the tests that follow.
    ~CalConfigDialogTest() override { CDateTime::SetTextFormattingAvailable(false); }
    std::u16string Text(CDialog& d, int nId) { return d.GetDlgItemText(nId); }
    // The user moves into the field and types; leaving it commits it.
    static void Type(CDialog& d, int nId, std::u16string_view text)
    {
        auto* pView = dynamic_cast<CZVFormDialog*>(&d);
        ASSERT_NE(pView, nullptr);
        CZVField* pField = pView->FindField(static_cast<UINT>(nId));
        ASSERT_NE(pField, nullptr);
        // Focus is set and the messages are pumped first, so the field has handled its entry
        // before the text arrives.
        pField->SetFocus();
        platform::PumpMessages();
        EXPECT_TRUE(platform::test::TypeText(&d, nId, text));
    }

    // Members are destroyed in reverse order, so the system goes before the manager and the
    // manual-control object whose addresses it was given.
    CFileManager manager{CStr(u"HALDEN-1"), false};
    std::shared_ptr<CInstConfigHalden> config = MakeHaldenUnit(8, u"8008");
    CManualSrc manual{nullptr, nullptr};
    std::unique_ptr<CCalSystem> system;
};

TEST_F(CalConfigDialogTest, ShowsTheCalibrationAndTakesTheGasNames)
{
    bool bShown = false;
    platform::test::OnNextModalDialog([&](CDialog& d) {
        bShown = true;
        EXPECT_EQ(CStr(Text(d, 130)).ToUtf8(), CStr(MakeFormatFromId(13060) % CStr(u"18.5000")).ToUtf8());
        // The sum of both volumes set in the fixture: 18.5 + 7.25 = 25.75.
        EXPECT_EQ(CStr(Text(d, 132)).ToUtf8(), CStr(MakeFormatFromId(13060) % CStr(u"25.7500")).ToUtf8());
        EXPECT_EQ(CStr(Text(d, 140)).ToUtf8(), CStr(MakeFormatFromId(13061) % CStr(u"100")).ToUtf8());
        EXPECT_EQ(CStr(Text(d, 141)).ToUtf8(), CStr(MakeFormatFromId(13061) % CStr(u"99")).ToUtf8());
        EXPECT_FALSE(Text(d, 131).empty());   // the volume calibration's date
        EXPECT_EQ(Text(d, 190), u"");         // the port volumes never calibrated
        EXPECT_EQ(CStr(Text(d, 180)).ToUtf8(), CStr(UINT(3700)).ToUtf8());
        EXPECT_EQ(Text(d, 170), u"5");   // the 10 mmHg transducer, numbered as the wizards do
        EXPECT_NE(Text(d, 191).find(u"1.5"), std::u16string::npos);
        // The control numbers do not follow the inlet order: 111 is the first gas, 110 the second
        // and 112 the third.
        Type(d, 111, u"N2");
        Type(d, 110, u"Kr");
        Type(d, 112, u"CO2");
        const fs::path local = halden::test::SaveShot(&d, "haldenconfig_calibration.png");
        EXPECT_GT(fs::file_size(local), 1000u);
        EXPECT_TRUE(platform::test::ClickControl(&d, IDOK));
    });
    EXPECT_TRUE(RunHaldenConfigDialog(*config));
    EXPECT_TRUE(bShown);
    EXPECT_EQ(config->GetFirstGasName().ToUtf8(), "N2");
    EXPECT_EQ(config->GetSecondGasName().ToUtf8(), "Kr");
    EXPECT_EQ(config->GetThirdGasName().ToUtf8(), "CO2");
    EXPECT_EQ(manual.GetGasName(0).ToUtf8(), "N2");
    // The lookup ignores case: "kr" finds the inlet named "Kr".
    EXPECT_EQ(config->GetGasInletValve(CStr(u"kr")), CInstConfigHalden::kSecondGasInlet);
    // The file holds them: a new record reads them.
    CCalGasSel again(config, nullptr, &manager);
    EXPECT_EQ(again.GetName(2).ToUtf8(), "CO2");
}

TEST_F(CalConfigDialogTest, CancellingLeavesTheNamesAndTheFile)
{
    // Gives the first inlet a name and has it accepted, so there is a known state that Cancel must
    // preserve.
    system->GetGasSel()->SetName(0, CStr(u"Ar"));
    system->GetGasSel()->OnConfigAccepted();
    // The file is compared byte for byte, which would also reveal a rewrite that left the names
    // alone but changed something else.
    const auto before = halden::test::ReadFileBytes(config->GetConfigFileSpec().GetPath().ToUtf8());
    platform::test::OnNextModalDialog([&](CDialog& d) {
        Type(d, 111, u"Xe");
        Type(d, 112, u"He");
        Type(d, 110, u"Ne");
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_FALSE(RunHaldenConfigDialog(*config));
    EXPECT_EQ(system->GetGasSel()->GetName(0).ToUtf8(), "Ar");
    // The third inlet never had a name, so the typed "He" must not have reached it.
    EXPECT_EQ(system->GetGasSel()->GetName(2).ToUtf8(), "");
    EXPECT_EQ(config->GetFirstGasName().ToUtf8(), "Ar");
    EXPECT_EQ(halden::test::ReadFileBytes(config->GetConfigFileSpec().GetPath().ToUtf8()), before);
}

TEST_F(CalConfigDialogTest, WithoutThe10mmHgTransducerItsTextsAreBlank)
{
    // The fixture has already built the system with the transducer fitted, so the dialog must go
    // by the configuration as it stands on opening.
    config->Set10mmHgTransducer(false);
    platform::test::OnNextModalDialog([&](CDialog& d) {
        // These controls receive a single space, unlike the missing port date in the first test,
        // which is an empty string.
        for (int nId : {132, 145, 160, 167, 170, 147, 134})
            EXPECT_EQ(Text(d, nId), u" ") << nId;
        // The text in control 180 switches from string 3700 to 3701 when the transducer is absent.
        EXPECT_EQ(CStr(Text(d, 180)).ToUtf8(), CStr(UINT(3701)).ToUtf8());
        EXPECT_TRUE(platform::test::ClickControl(&d, IDCANCEL));
    });
    EXPECT_FALSE(RunHaldenConfigDialog(*config));
}

} // namespace
