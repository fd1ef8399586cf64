/*
 * Holds an ordered array of polymorphic steps, loads and saves it, and turns it into instrument
 * records, prompt texts and a report table. ReadData checks the header against the kind
 * descriptor, then clones a prototype for each stored type id, lets the clone read its own record
 * and registers its record set; WriteData emits the current form of that layout. The steps share
 * one registry, so a step passes through ReleaseRecordSet before it is deleted. Compile and
 * GetPromptText add up prompt counts in the same step order, which keeps their numbering in
 * agreement.
 */
#include "scripts/ScrAnlScript.h"
#include "core/Seams.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/BinaryIO.h"
#include "instrument/ScrScriptBase.h"
#include "reports/model/ReportTableBuilders.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"

namespace {

// One factory for all scripts, null until SetEditorFactory installs one; until then CreateEditor
// answers null and the seam below tests false.
CScrAnlScript::FEditorFactory g_editorFactory = nullptr;

// The bytes between the read position and the end, when the stream can tell.
std::optional<std::streamoff> BytesLeft(std::istream& is)
{
    const std::streampos here = is.tellg();
    if (here == std::streampos(-1))
        return std::nullopt;
    // Measures by seeking to the end and back, so a stream that cannot seek gives no answer and
    // ReadData then skips its size check.
    is.seekg(0, std::ios::end);
    const std::streampos end = is.tellg();
    is.seekg(here);
    if (end == std::streampos(-1) || !is.good())
        return std::nullopt;
    return static_cast<std::streamoff>(end - here);
}

// The smallest stored step: its type id and its version byte.
constexpr std::streamoff kMinStepBytes = 3;

} // namespace

CScrAnlScript::CScrAnlScript(int nKind) : m_nKind(nKind), m_Registry(nKind) {}

CScrAnlScript::~CScrAnlScript()
{
    // Runs while m_Registry still exists, since members are destroyed after this body. The smart
    // pointer frees just the pointer array, not the steps.
    Clear();
}

const CScrInstrumentKind& CScrAnlScript::GetKindDescriptor() const { return GetScriptInstrumentKind(m_nKind); }

DWORD CScrAnlScript::GetSize() const
{
    // 1 is the version byte and 4 the kind id and step count; each step adds 2 for its type id. An
    // end step of size 1 therefore adds 3.
    DWORD nSize = 1 + GetKindDescriptor().GetTag().GetStreamSize() + 4;
    for (WORD i = 0; i < m_nCount; ++i)
        nSize += 2 + m_Steps[i]->GetSize();
    return nSize;
}

void CScrAnlScript::ReleaseSteps(WORD nCount)
{
    // Counts down without an unsigned index passing below 0: nCount 3 visits 2, 1, 0, and nCount 0
    // visits nothing.
    for (WORD i = nCount; i-- > 0;) {
        if (m_Steps[i] == nullptr)
            continue;
        m_Steps[i]->ReleaseRecordSet(&m_Registry);
        delete m_Steps[i];
        m_Steps[i] = nullptr;
    }
}

void CScrAnlScript::Clear()
{
    ReleaseSteps(m_nCount);
    m_nCount = 0;
}

void CScrAnlScript::Grow(WORD nCapacity)
{
    auto steps = std::make_unique<CScrAnlStep*[]>(nCapacity);
    std::fill(steps.get(), steps.get() + nCapacity, nullptr);
    // Moves the pointers alone; the steps stay where they are, so a CScrAnlStep pointer held by a
    // caller survives growth.
    std::copy(m_Steps.get(), m_Steps.get() + std::min(m_nCount, nCapacity), steps.get());
    m_Steps = std::move(steps);
    m_nCapacity = nCapacity;
}

WORD CScrAnlScript::ReadData(std::istream& is)
{
    const CScrInstrumentKind& kind = GetKindDescriptor();
    CStr tag;
    if (GetVersion() == 1) {
        std::vector<unsigned char> bytes;
        if (!NBinaryIO::ReadBytes(is, kNarrowTag, bytes) || bytes.size() != kNarrowTag)
            return 0;
        // Without a zero byte, end is the end of the buffer and all 32 bytes become the tag.
        const auto end = std::find(bytes.begin(), bytes.end(), 0);
        tag.AssignNarrow(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(end - bytes.begin()));
    } else if (!tag.ReadBinary(is)) {
        return 0;
    }
    std::uint16_t nKindId = 0;
    std::uint16_t n = 0;
    if (!NBinaryIO::ReadU16(is, nKindId) || !NBinaryIO::ReadU16(is, n) || !is.good())
        return 0;
    if (tag.ToU16String() != kind.GetTag().ToU16String() || nKindId != kind.GetKindId())
        return 0;
    // A count that cannot fit in what is left fails before anything is
    // allocated.
    if (const auto left = BytesLeft(is); left && *left < static_cast<std::streamoff>(n) * kMinStepBytes)
        return 0;

    // The present steps go only after the header has passed: a wrong tag, or a count of 5 with
    // fewer than 15 bytes left, returns above with them untouched.
    Clear();
    if (m_nCapacity < n)
        Grow(n);
    for (WORD i = 0; i < n; ++i) {
        std::uint16_t nType = 0;
        CScrAnlStep* pStep = nullptr;
        if (NBinaryIO::ReadU16(is, nType) && is.good() && nType < kind.GetStepTypeCount()) {
            const CScrAnlStep* pPrototype = kind.GetStepPrototype(nType);
            pStep = pPrototype != nullptr ? pPrototype->Clone() : nullptr;
            if (pStep != nullptr && pStep->Read(is) == 0) {
                delete pStep;
                pStep = nullptr;
            }
        }
        // Null covers each way a step can fail: a short read, an unknown type id, no prototype, a
        // failed clone or a rejected record. m_nCount is still 0 here, so Clear would miss the
        // slots already filled; ReleaseSteps(i) frees exactly those.
        if (pStep == nullptr) {
            ReleaseSteps(i);
            return 0;
        }
        // Follows Read, so the step registers with its loaded settings and not the prototype's.
        pStep->RegisterRecordSet(&m_Registry);
        m_Steps[i] = pStep;
    }
    m_nCount = n;
    return is.good() ? 1 : 0;
}

WORD CScrAnlScript::WriteData(std::ostream& os)
{
    const CScrInstrumentKind& kind = GetKindDescriptor();
    kind.GetTag().WriteBinary(os);
    NBinaryIO::WriteU16(os, kind.GetKindId());
    NBinaryIO::WriteU16(os, m_nCount);
    // The script writes the type id and the step writes the rest, as ReadData expects. A failed
    // stream ends the loop early.
    for (WORD i = 0; i < m_nCount && os.good(); ++i) {
        NBinaryIO::WriteU16(os, m_Steps[i]->GetTypeId());
        if (os.good())
            m_Steps[i]->Write(os);
    }
    return os.good() ? 1 : 0;
}

bool CScrAnlScript::InsertStep(std::unique_ptr<CScrAnlStep> pStep, WORD nIndex)
{
    // At 0xFFFF steps the increment below would wrap the count to 0.
    if (pStep == nullptr || nIndex > m_nCount || m_nCount == 0xFFFF)
        return false;
    // The sum is taken as int so it cannot wrap: capacity 65530 would give 65540 and is held at
    // 65535.
    if (m_nCount >= m_nCapacity)
        Grow(static_cast<WORD>(std::min<int>(m_nCapacity + kGrowBy, 0xFFFF)));
    // Copies from the back because the ranges overlap, and needs the free slot ensured above. With
    // 4 steps and nIndex 1, slots 3, 2, 1 move to 4, 3, 2.
    std::copy_backward(m_Steps.get() + nIndex, m_Steps.get() + m_nCount, m_Steps.get() + m_nCount + 1);
    // Ownership passes to the array only now, after the growth that could throw. Unlike ReadData,
    // this registers no record set.
    m_Steps[nIndex] = pStep.release();
    ++m_nCount;
    return true;
}

void CScrAnlScript::RemoveStep(WORD nIndex)
{
    if (nIndex >= m_nCount)
        return;
    m_Steps[nIndex]->ReleaseRecordSet(&m_Registry);
    delete m_Steps[nIndex];
    std::copy(m_Steps.get() + nIndex + 1, m_Steps.get() + m_nCount, m_Steps.get() + nIndex);
    // After the shift the old last slot repeats its neighbour's pointer, so it is nulled to leave
    // one owner per step.
    m_Steps[--m_nCount] = nullptr;
}

void CScrAnlScript::SwapSteps(WORD nFirst, WORD nSecond)
{
    // Any two valid indices work, not just neighbours; one out of range changes nothing.
    if (nFirst < m_nCount && nSecond < m_nCount)
        std::swap(m_Steps[nFirst], m_Steps[nSecond]);
}

void CScrAnlScript::Compile(CScrScriptBase& builder)
{
    builder.AddScriptStart();
    WORD nPrompt = 0;
    for (WORD i = 0; i < m_nCount; ++i) {
        builder.AddStepNumber(i);
        m_Steps[i]->Compile(builder, nPrompt, &m_Registry);
        // Steps with 2, 0 and 3 prompts start at numbers 0, 2 and 2.
        nPrompt = static_cast<WORD>(nPrompt + m_Steps[i]->GetPromptCount());
    }
    // Tested once after all steps have compiled; exactly 128 record sets still pass.
    if (m_Registry.GetCount() > kMaxRecordSets)
        builder.SetRecordSetLimitExceeded();
}

CStr CScrAnlScript::GetPromptText(WORD nPrompt) const
{
    // Wider than WORD, so the running sum does not wrap at 65536. With counts 2, 0, 3, prompt 3
    // passes the first two steps and becomes the third step's own prompt 1.
    unsigned nBase = 0;
    for (WORD i = 0; i < m_nCount; ++i) {
        const unsigned nCount = m_Steps[i]->GetPromptCount();
        if (nPrompt < nBase + nCount)
            return m_Steps[i]->GetPromptText(static_cast<WORD>(nPrompt - nBase));
        nBase += nCount;
    }
    return CStr();
}

CStr CScrAnlScript::GetValuePromptText(WORD nIndex, WORD nChannel) const
{
    // nIndex is a step's position here, not a script-wide prompt number.
    return nIndex < m_nCount ? m_Steps[nIndex]->GetValuePrompt(nChannel) : CStr();
}

void* CScrAnlScript::CreateValuePrompt(WORD nIndex, WORD nChannel, const CStr& title, void* pSample)
{
    return nIndex < m_nCount ? m_Steps[nIndex]->CreateValuePrompt(nChannel, title, pSample) : nullptr;
}

CStr CScrAnlScript::GetStepLine(WORD nIndex) const
{
    char number[16];
    std::snprintf(number, sizeof number, "%d. ", static_cast<int>(nIndex) + 1);
    CStr line;
    line.AssignNarrow(number);
    if (nIndex < m_nCount)
        line += m_Steps[nIndex]->GetDisplayName();
    return line;
}

bool CScrAnlScript::HasTimedWait(WORD nIndex) const
{
    if (nIndex >= m_nCount)
        return false;
    // Both start at 0 because a step that does not wait in a unit may leave its value unset, as
    // the base class does. A wait of 0 answers false.
    double seconds = 0.0;
    double minutes = 0.0;
    const bool bSeconds = m_Steps[nIndex]->GetWaitSeconds(seconds);
    const bool bMinutes = m_Steps[nIndex]->GetWaitMinutes(minutes);
    return (bSeconds || bMinutes) && (seconds > 0.0 || minutes > 0.0);
}

CReportDataItemBase* CScrAnlScript::AddReportTable(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter) const
{
    CReportColumnTable table(&page, pAfter, CStr(), 2, 75, 775, model);
    const UINT headings[2] = {IDS_STEP_HEADING, IDS_TEXT_HEADING};
    const int widths[2] = {100, 600};
    for (int c = 0; c < 2; ++c) {
        CStr heading;
        heading.LoadResString(headings[c]);
        table.AddCell(c, heading);
        if (STableColumnInfo* pInfo = table.GetColumnInfo(c)) {
            pInfo->ClearJustify();
            pInfo->m_nColumnWidth = widths[c];
        }
    }
    if (m_nCount == 0) {
        table.AppendValue(0, CStr());
        table.AppendValue(1, CStr());
    }
    // Each step appends one value to both columns, which keeps the rows aligned.
    for (WORD i = 0; i < m_nCount; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", static_cast<int>(i) + 1);
        CStr text;
        text.AssignNarrow(number);
        table.AppendValue(0, text);
        table.AppendValue(1, m_Steps[i]->GetReportText());
    }
    return &table.GetTableData();
}

void CScrAnlScript::SetEditorFactory(FEditorFactory factory) { g_editorFactory = factory; }

void* CScrAnlScript::CreateEditor(void* pView, bool bEditable)
{
    return g_editorFactory != nullptr ? g_editorFactory(this, pView, bEditable) : nullptr;
}

// This library's seam (core/Seams.h).
const CSeam kScriptEditorFactorySeam("Script editor", "scripts", [] { return g_editorFactory != nullptr; });
