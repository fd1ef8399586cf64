#pragma once
// CDiagViewDGX: the degas unit's diagnostics window, the counters of its
// record (pump service, manifold outgas rate) on the dark grey of
// CDiagViewBase. It asks its frame for 9 line heights by 54 average
// character widths of the heavy dialog font. Made with new; it deletes
// itself when its window goes.
#include <memory>

#include "diagnostics/editors/DiagView.h"

class CDiagDataDGX;

class CDiagViewDGX : public CDiagViewBase {
public:
    CDiagViewDGX(std::shared_ptr<CDiagDataDGX> pData, CWnd* pFrame, const CRect& rect);
    ~CDiagViewDGX() override;

    int GetPreferredWidth() override;
    int GetPreferredHeight() override;
};
