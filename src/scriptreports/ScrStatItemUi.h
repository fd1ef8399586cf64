#pragma once
// The editors and live views of the statistics items live with the
// windows; they install themselves here at start-up. Without them an item
// opens no editor (not confirmed) and shows no view.
#include <cstdint>

#include "platform/Types.h"

class CScrCollTableData;
class CScrRecordSet;
class CScrRpt1DStat;
class CScrRpt2DStat;
class CWnd;

struct SScrStatItemUi {
    // Run the item's editor; true when confirmed, with the chosen list
    // values (record-set positions, or channel ids without a record set;
    // x: 0 time, 1 elapsed time, 2 + the channel's value).
    bool (*pEdit1D)(CScrRpt1DStat& item, CWnd* pParent, const CScrRecordSet* pRecordSet, WORD& nChannel) = nullptr;
    bool (*pEdit2D)(CScrRpt2DStat& item, CWnd* pParent, const CScrRecordSet* pRecordSet, WORD& nX,
                    WORD& nY) = nullptr;
    CWnd* (*pView1D)(CScrRpt1DStat& item, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable) = nullptr;
    CWnd* (*pView2D)(CScrRpt2DStat& item, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable) = nullptr;
};
void SetScrStatItemUi(const SScrStatItemUi& ui);
SScrStatItemUi GetScrStatItemUi();
