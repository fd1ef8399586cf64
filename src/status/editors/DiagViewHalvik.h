#pragma once
// The analyzer's diagnostics view: the counters of the unit's record on the
// dark grey of CDiagViewBase. It asks its frame for 113.2 average character
// widths by 18 line heights of the heavy dialog font (measured once).
#include <memory>

#include "diagnostics/editors/DiagView.h"

class CDiagDataHalvik;

class CDiagViewHalvik : public CDiagViewBase {
public:
    CDiagViewHalvik(std::shared_ptr<CDiagDataHalvik> pData, CWnd* pFrame, const CRect& rect);
    ~CDiagViewHalvik() override;

    int GetPreferredWidth() override;
    int GetPreferredHeight() override;

private:
    int m_nWidth = 0;
    int m_nHeight = 0;
};
