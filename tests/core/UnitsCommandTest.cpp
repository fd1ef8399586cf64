// Command 1100 of the application menu opens a unit selection dialog
// through the main window's services, one per command, once the dialog's
// rows are installed.
#include <gtest/gtest.h>

#include <memory>

#include "MainWindowServicesDouble.h"
#include "core/BaseUnits.h"
#include "core/Event.h"
#include "core/UnitTables.h"

TEST(UnitsCommandTest, TheUnitsCommandOpensOneDialogPerCommand)
{
    auto record = std::make_shared<SMainWindowRecord>();
    SetMainWindowServices(std::make_unique<CMainWindowServicesDouble>(record));
    static const SUnitSelRow rows[] = {
        {&GasPressure_T::Instance(), 630, 3, {32, 33, 34, 32767, 0, 0, 0, 0}},
    };
    zMenu menu;
    CBaseUnits& units = CBaseUnits::Instance();
    units.SetSelectionDialog(11935, 1, rows, &menu);
    // Installing again replaces the registration.
    units.SetSelectionDialog(11935, 1, rows, &menu);
    EXPECT_EQ(menu.GetHandlerCount(), 1u);
    EXPECT_EQ(units.GetDialogTemplateId(), 11935);
    EXPECT_EQ(units.GetDialogRowCount(), 1);
    EXPECT_EQ(units.GetDialogRows(), rows);

    menu.Raise(nullptr, EVT_MENU_COMMAND, 1099);
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1101);
    EXPECT_EQ(record->unitDialogs, 0);
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1100);
    menu.Raise(nullptr, EVT_MENU_COMMAND, 1100);
    EXPECT_EQ(record->unitDialogs, 2);

    // Without a window side the command is still handled.
    SetMainWindowServices(nullptr);
    zEvent evt;
    evt.id = 1100;
    EXPECT_EQ(units.OnUnitsCommand(&evt), 1);
    menu.RemoveHandler<EVT_MENU_COMMAND>(&units, &CBaseUnits::OnUnitsCommand);
}
