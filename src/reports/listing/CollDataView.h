#pragma once
// CCollDataView: a view that follows one sample's collected data. It
// registers itself with the collected data, which calls
// OnCollectedDataChanged once for each group of changes (a point stored by
// the analysis, a free-space value, an import of points), and it
// unregisters when it goes, so that the collected data never call a view
// that is gone. No Qt here.
#include "collecteddata/GasAdsCollectedData.h"

class CCollDataView : public ICollectedDataObserver {
public:
    CCollDataView() = default;
    CCollDataView(const CCollDataView&) = delete;
    CCollDataView& operator=(const CCollDataView&) = delete;
    // Unregisters from the collected data it follows.
    ~CCollDataView() override;

    // Follows `data` from now on (and no other collected data); false when
    // the collected data have no place left for another view.
    bool RegisterWith(CGasAdsCollectedData& data);
    // Stops following; nothing when the view follows no data.
    void Unregister();
    CGasAdsCollectedData* GetObservedData() const { return m_pObserved; }

private:
    CGasAdsCollectedData* m_pObserved = nullptr;
};
