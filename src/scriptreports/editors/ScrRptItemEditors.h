#pragma once
// The dialogs of the table (template 1056), graph (1057) and histogram
// (1559) items of data reports, and the program's installation of the
// items with their dialogs, live views and record reader.
#include "platform/Types.h"

class CScrRecordSet;
class CScrRptItem;
class CWnd;

// The item's dialog over the record set (none: every channel of the
// instrument kind); true when confirmed. Cancel restores the item.
bool EditScrRptTable(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet);
bool EditScrRptGraph(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet);
bool EditScrRptHistogram(CScrRptItem& item, CWnd* pParent, const CScrRecordSet* pRecordSet);
