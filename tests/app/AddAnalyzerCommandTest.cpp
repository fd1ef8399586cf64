// Adding an analyzer from the running program: the question at a start
// without analyzer (only when the installation's settings ask for it) and
// Options > Add Analyzer..., whose dialog writes the demonstration unit.
#include "AppTestSupport.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

#include "app/analyzer/AnalyzerSetup.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "support/Screenshot.h"

using namespace apptest;

namespace {

class AddAnalyzerCommandTest : public AppTest {};

bool WasShown(UINT nId)
{
    const std::vector<std::u16string> texts = ShownTexts();
    return std::find(texts.begin(), texts.end(), Text(nId)) != texts.end();
}

TEST_F(AddAnalyzerCommandTest, AStartWithoutAnalyzerOffersOneOnlyWhenTheSettingsAskForIt)
{
    for (const bool bAsk : {false, true}) {
        WriteSettings(bAsk ? "[public]\n\n[private]\nOfferAnalyzerSetup=1\n" : "[public]\n\n[private]\n");
        DrainMessageBoxAnswers();
        // The offer is answered No.
        if (bAsk)
            platform::test::AnswerNextMessageBoxes({IDNO});
        CHaldenApp app;
        ASSERT_TRUE(app.InitInstance());
        platform::PumpMessages();
        // The unit table's start ran (the count was read) and, without a
        // unit, the question follows when asked for; No adds nothing.
        EXPECT_GE(UnitTableProbe().nStartup, 1);
        EXPECT_EQ(WasShown(NAnalyzerSetup::IDS_OFFER), bAsk);
        EXPECT_EQ(NAnalyzerSetup::ReadUnitSerial(1).ToUtf8(), "");
        EndApp(app);
    }
    // Asked once: the next start asks no more.
    DrainMessageBoxAnswers();
    EXPECT_NE(ReadSettings().find("OfferAnalyzerSetup=0"), std::string::npos) << ReadSettings();
    CHaldenApp again;
    ASSERT_TRUE(again.InitInstance());
    platform::PumpMessages();
    EXPECT_FALSE(WasShown(NAnalyzerSetup::IDS_OFFER));
    EndApp(again);
}

TEST_F(AddAnalyzerCommandTest, YesToTheOfferOpensTheAddAnalyzerDialog)
{
    WriteSettings("[public]\n\n[private]\nOfferAnalyzerSetup=1\n");
    DrainMessageBoxAnswers();
    platform::test::AnswerNextMessageBoxes({IDYES});
    bool bOpened = false;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        bOpened = dialog.GetDlgItem(NAnalyzerSetup::IDC_DEMO) != nullptr;
        platform::test::ClickControl(&dialog, IDCANCEL);
    });
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    platform::PumpMessages();
    EXPECT_TRUE(WasShown(NAnalyzerSetup::IDS_OFFER));
    EXPECT_TRUE(bOpened);
    // Cancelled: nothing added.
    EXPECT_EQ(NAnalyzerSetup::ReadUnitSerial(1).ToUtf8(), "");
    EndApp(app);
}

TEST_F(AddAnalyzerCommandTest, TheOptionsMenuAddsTheDemonstrationAnalyzer)
{
    CHaldenApp app;
    ASSERT_TRUE(app.InitInstance());
    platform::PumpMessages();
    ASSERT_NE(app.GetAppMenu(), nullptr);
    CMenu* pBar = CMenu::FromHandle(static_cast<HMENU>(app.GetAppMenu()->GetHandle()));
    ASSERT_NE(pBar, nullptr);
    std::u16string text;
    ASSERT_GT(pBar->GetMenuString(NAnalyzerSetup::ID_ADD_ANALYZER, text, MF_BYCOMMAND), 0);
    EXPECT_EQ(text, u"Add A&nalyzer...");

    // The dialog opens with the demonstration analyzer chosen; OK adds it.
    bool bOpened = false;
    platform::test::OnNextModalDialog([&](CDialog& dialog) {
        bOpened = true;
        EXPECT_NE(dialog.IsDlgButtonChecked(NAnalyzerSetup::IDC_DEMO), 0u);
        EXPECT_EQ(dialog.IsDlgButtonChecked(NAnalyzerSetup::IDC_REAL), 0u);
        // The picture: the whole dialog, with text in its top rows (the
        // two choices) and its buttons at the bottom.
        const fs::path picture = halden::test::SaveShot(&dialog, "add_analyzer.png");
        const QImage image(QString::fromStdString(picture.string()));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 300);
        const auto darkRows = [&](int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 96)
                        ++n;
            return n;
        };
        EXPECT_GT(darkRows(0, image.height() / 4), 100) << "the choices' captions";
        EXPECT_GT(darkRows(image.height() * 3 / 4, image.height()), 50) << "the OK and Cancel buttons";
        platform::test::ClickControl(&dialog, IDOK);
    });
    app.GetAppMenu()->Raise(nullptr, EVT_MENU_COMMAND, NAnalyzerSetup::ID_ADD_ANALYZER);
    platform::PumpMessages();
    EXPECT_TRUE(bOpened);
    EXPECT_EQ(NAnalyzerSetup::ReadUnitSerial(1).ToUtf8(), "DEMO0001");
    EXPECT_NE(ReadSettings().find("Units=1"), std::string::npos) << ReadSettings();
    EndApp(app);
}

} // namespace
