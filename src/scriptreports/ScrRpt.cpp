/*
 * Default answers for a report without a settings dialog: not editable, never confirmed.
 */
#include "scriptreports/ScrRpt.h"

CScrRpt::~CScrRpt() = default;

bool CScrRpt::IsEditable() const { return false; }

bool CScrRpt::Edit(CWnd*, CScrRecordDataRegistry*) { return false; }
