// The colour chooser: answers given ahead by tests, and a real modal run of
// QColorDialog accepted with a colour and rejected.
#include "platform/ui/ColorDialog.h"
#include "platform/ui/TestHooks.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include "UiTest.h"

class ColorDialogTest : public UiTest {};

namespace {

// Ends the colour chooser that is about to show: accepts with the colour,
// or rejects without one.
void EndShownChooser(std::optional<QColor> colour)
{
    QTimer::singleShot(0, [colour] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QColorDialog*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (colour) {
                dialog->setCurrentColor(*colour);
                dialog->accept();
            } else {
                dialog->reject();
            }
        }
    });
}

} // namespace

TEST_F(ColorDialogTest, AnswersGivenAhead)
{
    platform::test::AnswerNextColorDialogs({RGB(1, 2, 3), std::nullopt});
    CColorDialog first(RGB(9, 9, 9));
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.GetColor(), RGB(1, 2, 3));
    CColorDialog second(RGB(9, 9, 9));
    EXPECT_EQ(second.DoModal(), IDCANCEL);
    EXPECT_EQ(second.GetColor(), RGB(9, 9, 9));
    EXPECT_EQ(platform::test::PendingColorDialogAnswers(), 0);
}

TEST_F(ColorDialogTest, ModalChooserGivesTheChosenColour)
{
    // Real choosers on the screen, ended by the test as a user would.
    platform::test::CModalWindowsShown shown;
    CColorDialog chooser(RGB(255, 255, 255), CC_RGBINIT | CC_FULLOPEN);
    EndShownChooser(QColor(10, 20, 40));
    EXPECT_EQ(chooser.DoModal(), IDOK);
    EXPECT_EQ(chooser.GetColor(), RGB(10, 20, 40));

    CColorDialog cancelled(RGB(7, 8, 9));
    EndShownChooser(std::nullopt);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(7, 8, 9));
}
