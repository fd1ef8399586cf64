#pragma once
// What the table, graph and histogram items share: the program's hooks for
// their dialogs and live views (the editors library sets them at start-up),
// and their channel texts.
#include <cstdint>

#include "core/Str.h"
#include "platform/Types.h"

class CSampleLog;
class CScrCollTableData;
class CScrRecordSet;
class CScrRptItem;
class CWnd;

struct SScrRptViewPlace {
    CWnd* pParent = nullptr;
    CWnd* pPane = nullptr;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The modal dialog of an item; true when confirmed.
using FScrRptItemEdit = bool (*)(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet);
// The live view of an item over a record table.
using FScrRptItemView = CWnd* (*)(CScrRptItem& item, const SScrRptViewPlace& place, const CScrRecordSet* pRecordSet,
                                  CScrCollTableData* pTable, CSampleLog* pLog);

// For item kinds 0 to 4; either may be none.
void SetScrRptItemUi(short kind, FScrRptItemEdit pEdit, FScrRptItemView pView);
// False (nothing opened) without a dialog for the kind.
bool EditScrRptItem(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet);
// None without a view for the kind.
CWnd* CreateScrRptItemView(CScrRptItem& item, const SScrRptViewPlace& place, const CScrRecordSet* pRecordSet,
                           CScrCollTableData* pTable, CSampleLog* pLog);

namespace NScrRptText {
// The text of a message string.
CStr Load(UINT nId);
// The name and unit texts of a channel of the instrument kind.
CStr ChannelName(WORD nChannel, int nKind);
CStr ChannelUnit(WORD nChannel, int nKind);
// "%s (%s)".
CStr NameAndUnit(const CStr& name, const CStr& unit);
// A message string formatted with a number (its "%1%").
CStr Numbered(UINT nId, int nNumber);
} // namespace NScrRptText
