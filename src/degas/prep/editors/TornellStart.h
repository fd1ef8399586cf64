#pragma once
// CTornellStart: the start dialog of a prep station (template 7010). The
// user assigns a sample file to each free port; each assigned port's degas
// conditions come from the sample and can be reviewed in the port's
// degas-conditions editor. The dialog sends nothing: after OK the unit
// starts the chosen ports. Ports that already run a sample show their file
// and cannot be changed.
//
// Controls of port p, base = 300 + 10 x p: base + 2 the sample's path (at
// most 54 characters), base + 3 the editor's label, base + 4 the
// degas-conditions editor, base + 5 browse, base + 6 clear.
#include <functional>
#include <vector>

#include "degas/prep/TornellServices.h"
#include "ui/MessageFormDlg.h"

class CSubEditor;
struct zEvent;

class CTornellStart : public CMessageFormDlg {
public:
    static constexpr UINT kTemplateId = 7010;
    static constexpr int kPortCount = 6;
    static constexpr int kPathChars = 54;
    static constexpr UINT IDS_TOO_MANY = 11120;
    static constexpr UINT IDS_CHOOSE_SAMPLE = 3853;
    static constexpr UINT IDS_NO_CONDITIONS = 11007;
    enum : UINT { kPortBase = 300, kPathOffset = 2, kLabelOffset = 3, kEditorOffset = 4, kBrowseOffset = 5,
                  kClearOffset = 6 };

    // Chooses sample files: several only when bMany; false when cancelled.
    using FileChooser = std::function<bool(bool bMany, std::vector<CFileSpec>& files)>;

    CTornellStart(CWnd* pOwner, TornellStartEntries& entries);
    ~CTornellStart() override;

    BOOL OnInitDialog() override;
    // The caption the dialog takes when it opens.
    void SetWindowTitle(const CStr& title) { m_strTitle = title; }
    const TornellChosenPorts& GetChosen() const { return m_Chosen; }
    bool IsChosen(int nPort) const { return nPort >= 0 && nPort < kPortCount && m_Chosen[nPort] != 0; }
    static UINT ControlId(int nPort, UINT nOffset) { return kPortBase + 10 * static_cast<UINT>(nPort) + nOffset; }

    int OnBrowse(zEvent* pEvent);
    int OnClear(zEvent* pEvent);
    // The port's browse and clear as the buttons run them.
    int Browse(int nPort);
    int Clear(int nPort);

    // The file chooser (tests put their own; empty: the program's chooser).
    static void SetFileChooser(FileChooser chooser);

private:
    bool IsBusy(int nPort) const;
    void EnableOK(bool bEnable);

    TornellStartEntries& m_Entries;
    CStr m_strTitle;
    TornellChosenPorts m_Chosen{};
    std::array<CSubEditor*, kPortCount> m_apEditors{};
};
