/*
 * Lets the user give sample files to the free ports of a station. OnInitDialog builds the controls
 * of each port from the caller's entries; Browse attaches files to the entries and loads their
 * conditions, and Clear takes one port back. Both change the entries at once, not at OK, because
 * m_Entries is a reference to the caller's array. m_Chosen records which ports hold a file from
 * this dialog, and OK is enabled only while at least one does.
 */
#include "degas/prep/editors/TornellStart.h"

#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "degas/prep/TornellSample.h"
#include "sample/DegasCond.h"
#include "storage/FileSubsystem.h"
#include "storage/SampleFiles.h"
#include "ui/FileSelector.h"
#include "ui/FileSelectorPreset.h"
#include "ui/SubEditor.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVStaticField.h"

namespace {

constexpr LONG kSamplePreset = 3;
constexpr LONG kChooserKind = 72;
constexpr LONG kReadMode = 3;

// Built on first use and shared by all start dialogs. An empty function tests false, which makes
// Browse fall back to ChooseSamples.
CTornellStart::FileChooser& Chooser()
{
    static CTornellStart::FileChooser s_chooser;
    return s_chooser;
}

// The program's chooser of sample files, started on the next new sample's
// name in the current sample folder.
bool ChooseSamples(CWnd* pOwner, bool bMany, std::vector<CFileSpec>& files)
{
    // The title, mask and multiple-choice flag are set on a copy, so the stored preset keeps its
    // own values.
    SFileSelectorPreset* pStored = GetFileSelectorPreset(kSamplePreset);
    SFileSelectorPreset preset = pStored != nullptr ? *pStored : SFileSelectorPreset();
    preset.m_strTitle = CStr(UINT(CTornellStart::IDS_CHOOSE_SAMPLE));
    preset.m_strFileMask = CStr(u"*.SMP");
    preset.SetFlag(kMultipleFiles, bMany);
    CFileSubsystem* pFiles = GetFileSubsystem();
    CDataLocation* pLocation = pFiles != nullptr ? pFiles->GetSamplesLocation() : nullptr;
    CFileSpec start;
    if (pLocation != nullptr)
        start.SetDirectoryPath(pLocation->GetFolder());
    start.SetFileName(CStr(u"*.SMP"));
    start = GetSampleFiles().MakeNewSampleFileSpec(start);
    CFileSelector chooser(&preset, start, pLocation, kChooserKind, CStr(), pOwner);
    chooser.AddFileTypeByMask(CStr(u"*.SMP"));
    if (chooser.DoModal() != 1)
        return false;
    for (const CStr& path : chooser.GetSelectedFiles())
        files.emplace_back(path);
    return true;
}

} // namespace

void CTornellStart::SetFileChooser(FileChooser chooser)
{
    Chooser() = std::move(chooser);
}

CTornellStart::CTornellStart(CWnd* pOwner, TornellStartEntries& entries)
    : CMessageFormDlg(pOwner, kTemplateId), m_Entries(entries)
{
}

CTornellStart::~CTornellStart() = default;

BOOL CTornellStart::OnInitDialog()
{
    // After this loop a port that is not busy has both a sample and conditions; Browse and Clear
    // use the two pointers without testing them.
    for (int p = 0; p < kPortCount; ++p) {
        TornellStartEntry& entry = m_Entries[static_cast<std::size_t>(p)];
        if (entry.pSample == nullptr || entry.pConditions == nullptr) {
            entry.bBusy = 1;   // no controls: the port counts as busy
            continue;
        }
        const UINT nBrowse = ControlId(p, kBrowseOffset);
        const UINT nClear = ControlId(p, kClearOffset);
        auto* pBrowse = new CZVButtonField(nBrowse);
        AddField(pBrowse);
        pBrowse->AddHandler<EVT_CLICK>(this, &CTornellStart::OnBrowse, nBrowse, nBrowse);
        auto* pClear = new CZVButtonField(nClear);
        AddField(pClear);
        pClear->AddHandler<EVT_CLICK>(this, &CTornellStart::OnClear, nClear, nClear);
        AddField(new CZVStaticField(ControlId(p, kPathOffset)));
        m_apEditors[static_cast<std::size_t>(p)] =
            entry.pConditions->CreateNoviceEditor(this, ControlId(p, kEditorOffset), 0);
        if (entry.bBusy != 0) {
            EnableField(nBrowse, false);
            EnableField(nClear, false);
            CFileSpec path;
            entry.pSample->GetFileSpec(path);
            if (CZVField* pPath = FindField(ControlId(p, kPathOffset)))
                pPath->SetText(path.GetCompactPath(kPathChars));
        }
    }
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    CenterWindow();
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle.GetString());
    // Label and editor start disabled on each port, and Browse enables them once a file is
    // attached. A port without a record got no fields above, so its browse and clear buttons are
    // disabled here as plain controls; a busy port with a record had them disabled through its
    // fields.
    for (int p = 0; p < kPortCount; ++p) {
        const bool bFixed = IsBusy(p);
        EnableControl(ControlId(p, kLabelOffset), false);
        EnableControl(ControlId(p, kEditorOffset), false);
        if (bFixed && m_apEditors[static_cast<std::size_t>(p)] == nullptr) {
            EnableControl(ControlId(p, kBrowseOffset), false);
            EnableControl(ControlId(p, kClearOffset), false);
        }
    }
    EnableOK(false);
    return bResult;
}

// Does not check the range: the callers test nPort first or loop over valid ports.
bool CTornellStart::IsBusy(int nPort) const
{
    return m_Entries[static_cast<std::size_t>(nPort)].bBusy != 0;
}

void CTornellStart::EnableOK(bool bEnable)
{
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(bEnable ? TRUE : FALSE);
}

int CTornellStart::OnBrowse(zEvent* pEvent)
{
    // Dividing by 10 drops the offset within the port's block: id 325 gives 25 / 10 = port 2.
    // Without an event the port is -1, which Browse turns away.
    return Browse(pEvent != nullptr ? (static_cast<int>(pEvent->id) - static_cast<int>(kPortBase)) / 10 : -1);
}

int CTornellStart::OnClear(zEvent* pEvent)
{
    return Clear(pEvent != nullptr ? (static_cast<int>(pEvent->id) - static_cast<int>(kPortBase)) / 10 : -1);
}

int CTornellStart::Browse(int nPort)
{
    if (nPort < 0 || nPort >= kPortCount || IsBusy(nPort))
        return 1;
    // Only the first port's button offers several files; they are then spread over the free ports
    // from there on.
    const bool bMany = nPort == 0;
    std::vector<CFileSpec> files;
    const bool bChosen = Chooser() ? Chooser()(bMany, files) : ChooseSamples(this, bMany, files);
    if (!bChosen)
        return 0;
    // Free means not busy, so ports already given a file in this dialog count too and can be given
    // another. With ports 1 and 4 busy nFree is 4; choosing five files posts the message and
    // assigns none.
    int nFree = 0;
    for (int p = 0; p < kPortCount; ++p)
        nFree += IsBusy(p) ? 0 : 1;
    if (static_cast<int>(files.size()) > nFree) {
        LogPostMessage(CStr(MakeFormatFromId(IDS_TOO_MANY) % nFree));
        return 0;
    }
    int q = nPort;
    // Files go in order to the next port that is not busy. With ports 1 and 3 busy, three files
    // chosen at port 0 land on ports 0, 2 and 4.
    for (const CFileSpec& file : files) {
        while (q < kPortCount && IsBusy(q))
            ++q;
        if (q >= kPortCount)
            break;
        TornellStartEntry& entry = m_Entries[static_cast<std::size_t>(q)];
        if (!entry.pSample->AttachSample(file))
            continue;   // dropped: the next file goes to the same port
        // The path shown, and the one the conditions are read from, is what the sample reports
        // after attaching.
        CFileSpec path;
        entry.pSample->GetFileSpec(path);
        if (CZVField* pPath = FindField(ControlId(q, kPathOffset)))
            pPath->SetText(path.GetCompactPath(kPathChars));
        EnableControl(ControlId(q, kLabelOffset), true);
        EnableControl(ControlId(q, kEditorOffset), true);
        EnableOK(true);
        (void)entry.pConditions->LoadFromFile(path, kReadMode);
        m_Chosen[static_cast<std::size_t>(q)] = 1;
        ++q;
    }
    UpdateAllFields();
    SetModified(true);
    return 1;
}

int CTornellStart::Clear(int nPort)
{
    // The editor pointer is tested as well, because Refresh is called on it below.
    if (nPort < 0 || nPort >= kPortCount || IsBusy(nPort) || m_apEditors[static_cast<std::size_t>(nPort)] == nullptr)
        return 1;
    TornellStartEntry& entry = m_Entries[static_cast<std::size_t>(nPort)];
    entry.pSample->ReleaseSample();
    entry.pConditions->SetDescription(CStr(UINT(IDS_NO_CONDITIONS)));
    m_apEditors[static_cast<std::size_t>(nPort)]->Refresh();
    EnableControl(ControlId(nPort, kEditorOffset), false);
    EnableControl(ControlId(nPort, kLabelOffset), false);
    if (CZVField* pPath = FindField(ControlId(nPort, kPathOffset)))
        pPath->SetText(CStr());
    m_Chosen[static_cast<std::size_t>(nPort)] = 0;
    UpdateAllFields();
    // OK goes off only with the last chosen port: with ports 0 and 2 chosen, clearing 0 leaves it
    // on and clearing 2 then disables it.
    bool bAny = false;
    for (BYTE chosen : m_Chosen)
        bAny = bAny || chosen != 0;
    if (!bAny)
        EnableOK(false);
    return 1;
}
