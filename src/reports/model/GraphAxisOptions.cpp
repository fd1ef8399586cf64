/*
 * Holds one axis's automatic flag, limits and scale, and reads, writes, copies and resets them.
 * Its sub-editor comes from a creator function registered in a file-wide pointer, which
 * CreateSubEditor calls and the seam at the end tests when asked. ReadData and WriteData must keep
 * the same field order.
 */
#include "reports/model/GraphAxisOptions.h"
#include "core/Seams.h"

#include "core/BinaryIO.h"

namespace {

GraphAxisSubEditorCreator s_pCreator = nullptr;

} // namespace

void SetGraphAxisSubEditorCreator(GraphAxisSubEditorCreator pCreator)
{
    s_pCreator = pCreator;
}

CGraphAxisOptions::CGraphAxisOptions(const TFormattedNumeric<double>& quantity)
    : m_Minimum(quantity), m_Maximum(quantity)
{
}

// m_pSubEditor is left out and starts null, since that sub-editor was built for the other object.
// A new setting has to be added both here and in operator=.
CGraphAxisOptions::CGraphAxisOptions(const CGraphAxisOptions& other)
    : CDataContainer(other),
      m_nAutomatic(other.m_nAutomatic),
      m_Minimum(other.m_Minimum),
      m_Maximum(other.m_Maximum),
      m_eScale(other.m_eScale)
{
}

CGraphAxisOptions& CGraphAxisOptions::operator=(const CGraphAxisOptions& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        m_nAutomatic = other.m_nAutomatic;
        m_Minimum = other.m_Minimum;
        m_Maximum = other.m_Maximum;
        m_eScale = other.m_eScale;
    }
    return *this;
}

CGraphAxisOptions::~CGraphAxisOptions() = default;

void CGraphAxisOptions::SetDefaults()
{
    m_nAutomatic = 1;
    // The limits are stored even though automatic is on, so turning it off afterwards starts from
    // the full range.
    m_Minimum.SetStoredValue(m_Minimum.GetLowerLimit());
    m_Maximum.SetStoredValue(m_Maximum.GetUpperLimit());
    m_eScale = AXIS_SCALE_FIRST;
}

DWORD CGraphAxisOptions::GetSize() const
{
    // The 1 is the version byte and the 4 the two u16 words, automatic and scale.
    return 1 + m_Minimum.GetSize() + m_Maximum.GetSize() + 4;
}

WORD CGraphAxisOptions::ReadData(std::istream& is)
{
    WORD nAutomatic = 0;
    if (!NBinaryIO::ReadU16(is, nAutomatic))
        return 0;
    m_nAutomatic = nAutomatic;
    if (!m_Minimum.ReadData(is) || !m_Maximum.ReadData(is))
        return 0;
    // Preset for version 1 records, which end before the scale.
    WORD nScale = AXIS_SCALE_FIRST;
    if (GetVersion() >= 2 && !NBinaryIO::ReadU16(is, nScale))
        return 0;
    m_eScale = static_cast<ELogLinearAxis>(nScale);
    return is.fail() ? 0 : 1;
}

WORD CGraphAxisOptions::WriteData(std::ostream& os)
{
    const bool bOk = NBinaryIO::WriteU16(os, m_nAutomatic) && m_Minimum.WriteData(os) && m_Maximum.WriteData(os) &&
                     NBinaryIO::WriteU16(os, static_cast<WORD>(m_eScale));
    return bOk && os.good() ? 1 : 0;
}

CSubEditor* CGraphAxisOptions::CreateSubEditor(CZVBaseView* pView, UINT nBaseId, bool bWithScale)
{
    if (s_pCreator == nullptr)
        return nullptr;
    m_pSubEditor = s_pCreator(pView, this, nBaseId, bWithScale);
    return m_pSubEditor;
}

// This library's seam (core/Seams.h).
const CSeam kGraphAxisSubEditorSeam("Graph axis sub-editor", "reports/model", [] { return s_pCreator != nullptr; });
