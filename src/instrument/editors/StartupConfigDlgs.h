#pragma once
// The start-up channel's part of an analyzer unit's configuration dialog:
// the unit's configured address (a static text), the button of the address
// dialog (template 1101) and the button of the board-identification dialog
// (template 1100). A demonstration unit has both buttons disabled; a busy
// unit the address button only.
//
// The address dialog edits the four parts of the address and of the second
// address the analyzer reported last (0 to 255 each) and a unit number (1 to
// 4, not used). OK sends both addresses to the analyzer; the address is
// stored under "TCPAddr" and string 4676 tells that it takes effect when the
// link is built again. When the link does not take the message nothing is
// stored and string 4679 says so.
//
// The board-identification dialog shows the backplane or one of the 15
// slots, as the combo box 1284 chooses, from the blocks the analyzer
// reported at its identification.
#include <cstdint>

class CInstInitStartup;
class CWnd;

namespace NStartupDlgs {

enum : std::uint16_t {
    IDD_BOARD_ID = 1100,
    IDD_ADDRESS = 1101,

    IDC_BOARD_SELECT = 1284,
    IDC_BOARD_VERSION = 1300,
    IDC_BOARD_DATE = 1304,
    IDC_BOARD_PART = 1307,
    IDC_BOARD_REVISION = 1311,
    IDC_BOARD_LABEL_A = 1213,
    IDC_BOARD_VALUE_A = 1312,
    IDC_BOARD_LABEL_B = 1315,
    IDC_BOARD_VALUE_B = 1314,
    IDC_BOARD_APP_INFO = 1316,

    IDC_ADDRESS_1 = 1260,
    IDC_ADDRESS_2 = 1261,
    IDC_ADDRESS_3 = 1263,
    IDC_ADDRESS_4 = 1264,
    IDC_SECOND_1 = 1265,
    IDC_SECOND_2 = 1266,
    IDC_SECOND_3 = 1267,
    IDC_SECOND_4 = 1270,
    IDC_UNIT_NUMBER = 1257,

    IDS_MODEL_LABEL = 4670,
    IDS_SERIAL_LABEL = 4671,
    IDS_BASE_LABEL = 4672,
    IDS_BLOCK_SIZE_LABEL = 4673,
    IDS_SLOT_ENTRY = 4674,
    IDS_BACKPLANE_ENTRY = 4675,
    IDS_ADDRESS_STORED = 4676,
    IDS_ADDRESS_NOT_SENT = 4679,
};

// Runs the address dialog modally under the parent; true when OK was
// pressed.
bool RunAddressDialog(CInstInitStartup& startup, CWnd* pParent);
// Runs the board-identification dialog modally under the parent.
void RunBoardIdDialog(const CInstInitStartup& startup, CWnd* pParent);

} // namespace NStartupDlgs
