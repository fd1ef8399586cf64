/*
 * Attaches a view to one collected-data object at a time and detaches it again.
 */
#include "reports/listing/CollDataView.h"

CCollDataView::~CCollDataView() { Unregister(); }

bool CCollDataView::RegisterWith(CGasAdsCollectedData& data)
{
    if (m_pObserved == &data)
        return true;
    // The old registration ends first, so a refused AddObserver leaves the view following nothing.
    Unregister();
    if (!data.AddObserver(this))
        return false;
    m_pObserved = &data;
    return true;
}

void CCollDataView::Unregister()
{
    if (m_pObserved != nullptr)
        m_pObserved->RemoveObserver(this);
    m_pObserved = nullptr;
}
