/*
 * Turns a set-up into a finished report and keeps that set-up on disk between runs. A run
 * calculates first, then tells the skipped samples in one box, and only then either stops with the
 * calculation's own error or builds the model and hands it to the destination. Saving and loading
 * the state build the same path from folder and mode, so a load finds what a save with the same
 * arguments wrote.
 */
#include "reports/hoa/editors/HOAReportRun.h"

#include <cerrno>

#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "core/VersionInfo.h"
#include "reports/model/ReportModel.h"
#include "reportui/reportout/ReportFrame.h"
#include "storage/ReportDest.h"

CStr HOASkippedSamplesText(const CHOAReport& report)
{
    CStr text;
    for (const SHOAMessage& m : report.GetMessages()) {
        // Id 0 marks a message that brings its own text; any other id names a format that takes
        // the sample's path.
        const CStr line = m.nId == 0 ? CStr::FromUtf8(m.text)
                                     : FormatToStr(MakeFormatFromId(m.nId) % CStr::FromUtf8(m.path));
        if (!text.IsEmpty())
            text += CStr(u"\n");
        text += line;
    }
    return text;
}

bool RunHOAReport(const CHOADefinition& def, CReportDest& dest, IHOASampleSource& source, CWnd* pOwner,
                  CWnd* pMainWnd)
{
    CHOAReport report(def);
    const bool bCalculated = report.Calculate(source);
    const CStr skipped = HOASkippedSamplesText(report);
    if (!skipped.IsEmpty())
        LogPostError(skipped, pOwner);
    if (!bCalculated) {
        LogPostErrorId(report.GetError(), pOwner);
        return false;
    }
    dest.SetCopies(def.m_wCopies);
    dest.SetKind(def.m_wDestination);
    const CStr program = CStr(u"Halden Version ") + CStr::FromUtf8(GetProgramVersionText());
    // The secured mode names the logged-on user in the page headers.
    const CStr user = IsOptionKeyOn(kOptionKeySecuredMode) ? SystemLogGetUserName() : CStr();
    const SHOAHeaderInfo header = MakeHOAHeaderInfo(def, program, user);
    // A destination without a folder writes beside the first sample.
    const CFileSpec name = HOAReportFileSpec(report);
    // Only the folder is filled in. The destination belongs to the caller, so the folder stays set
    // in it after the run.
    if (dest.GetFileSpec().GetDriveDirectory().IsEmpty()) {
        CFileSpec spec = dest.GetFileSpec();
        spec.SetDirectoryPath(name.GetDriveDirectory());
        dest.SetFileSpec(spec);
    }
    OutputReportModel(pMainWnd, BuildHOAReportModel(report, def, header), dest, name);
    return true;
}

int SaveHOAState(const CHOADefinition& def, const std::string& programFolder, bool bSecured)
{
    return SaveDefinitionFile(HOAStateFolder(programFolder, bSecured) + kHOAStateFileName, def);
}

int LoadHOAState(CHOADefinition& def, const std::string& programFolder, bool bSecured)
{
    std::string text;
    const int error = LoadTextFile(HOAStateFolder(programFolder, bSecured) + kHOAStateFileName, text);
    if (error != 0)
        return error;
    // The lists are emptied only after the file has been read, so a failed read leaves them as
    // they were.
    def.m_samples.clear();
    def.m_quantities.clear();
    return static_cast<int>(ReadDefinition(text, def));
}
