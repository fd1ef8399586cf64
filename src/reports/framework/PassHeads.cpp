/*
 * Writes each data set's head into a report type's error list ahead of its messages and remembers
 * the text, so that a later pass with the same data set adds nothing.
 */
#include "reports/framework/PassHeads.h"

#include <algorithm>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportType.h"

namespace {

constexpr UINT IDS_SAMPLE_HEAD = 6612;
constexpr UINT IDS_OVERLAY_HEAD = 6606;
constexpr UINT IDS_OVERLAY_NOTICE = 6607;

} // namespace

void CPassHeads::Add(CReportType& type, int j, const GAD& dataSet)
{
    if (j == 0) {
        const CStr head(IDS_SAMPLE_HEAD);
        if (head != m_strSampleHead) {
            type.AddError(head);
            m_strSampleHead = head;
        }
        return;
    }
    const CStr head = CStr::Concat(CStr(IDS_OVERLAY_HEAD), dataSet.GetSampleFile().GetCompactPath(kHeadPathChars));
    if (std::find(m_aOverlayHeads.begin(), m_aOverlayHeads.end(), head) != m_aOverlayHeads.end())
        return;
    type.AddErrorRes(IDS_OVERLAY_NOTICE);
    type.AddError(head);
    // An empty string marks a free slot, which is what Forget restores; with no slot free the head
    // is still listed but not remembered, so it would be listed again.
    const auto empty =
        std::find_if(m_aOverlayHeads.begin(), m_aOverlayHeads.end(), [](const CStr& s) { return s.IsEmpty(); });
    if (empty != m_aOverlayHeads.end())
        *empty = head;
}

void CPassHeads::Forget()
{
    m_strSampleHead.Empty();
    for (CStr& head : m_aOverlayHeads)
        head.Empty();
}
