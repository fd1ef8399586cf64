/*
 * Edits a copy of the grid options. The constructor takes the flags and styles into members,
 * OnInitDialog binds a field to each member, and GetOptions reads the members back.
 * RunGridOptionsDialog joins these steps and assigns the result to the caller's options after a
 * confirmed run.
 */
#include "ui/GridOptionsDlg.h"

#include "ui/ZVCheckField.h"
#include "ui/ZVRadioField.h"

namespace {

// A stored style outside the two choices shows (and reads back) as plain.
EGridStyle KnownStyle(EGridStyle eStyle)
{
    return eStyle == GRID_STYLE_STYLED ? GRID_STYLE_STYLED : GRID_STYLE_PLAIN;
}

} // namespace

CGridOptionsDlg::CGridOptionsDlg(CWnd* pParent, const SGridOptions& options)
    : CMessageFormDlg(pParent, kTemplateId)
    , m_eHorzStyle(KnownStyle(options.eHorzStyle))
    , m_eVertStyle(KnownStyle(options.eVertStyle))
    , m_pHorzFields{}
    , m_pVertFields{}
    , m_pHorzStyle(nullptr)
    , m_pVertStyle(nullptr)
{
    for (int i = 0; i < 4; ++i) {
        // A flag counts as set for any nonzero value, so a stored 5 comes back as 1.
        m_bHorz[i] = options.bHorz[i] != 0 ? 1 : 0;
        m_bVert[i] = options.bVert[i] != 0 ? 1 : 0;
    }
}

CGridOptionsDlg::~CGridOptionsDlg() = default;

template <class F>
F* CGridOptionsDlg::Add(F* pField)
{
    // A different pointer means the view did not take this field. It is then still ours to delete,
    // and the member that keeps the result stays null.
    if (AddField(pField) != pField) {
        delete pField;
        return nullptr;
    }
    return pField;
}

BOOL CGridOptionsDlg::OnInitDialog()
{
    for (int i = 0; i < 4; ++i) {
        m_pHorzFields[i] = Add(new CZVCheckField(kHorzCheckIds[i], &m_bHorz[i]));
        m_pVertFields[i] = Add(new CZVCheckField(kVertCheckIds[i], &m_bVert[i]));
    }
    m_pHorzStyle = Add(new CZVRadioField(kHorzStyleFirstId, kHorzStyleLastId, &m_eHorzStyle));
    m_pVertStyle = Add(new CZVRadioField(kVertStyleFirstId, kVertStyleLastId, &m_eVertStyle));
    // Called last, so the fields are registered before the base sets up the dialog.
    return CMessageFormDlg::OnInitDialog();
}

SGridOptions CGridOptionsDlg::GetOptions() const
{
    SGridOptions options;
    for (int i = 0; i < 4; ++i) {
        options.bHorz[i] = m_bHorz[i] != 0 ? 1 : 0;
        options.bVert[i] = m_bVert[i] != 0 ? 1 : 0;
    }
    options.eHorzStyle = KnownStyle(m_eHorzStyle);
    options.eVertStyle = KnownStyle(m_eVertStyle);
    return options;
}

bool RunGridOptionsDialog(CWnd* pParent, SGridOptions& options)
{
    CGridOptionsDlg dialog(pParent, options);
    if (!dialog.RunModal())
        return false;
    options = dialog.GetOptions();
    return true;
}
