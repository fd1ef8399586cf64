#pragma once
// The two list reports: the event-log report (the columns the event-log
// view collects) and the file-list report (chosen files with their dates,
// descriptions and status). Each builds one page with a report header and
// one table, and sends the model to the report destination.
//
// User-interface thread only.
#include <functional>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "storage/ReportDest.h"

class CReportModel;

class CInstLogReportWriter {
public:
    enum : UINT {
        IDS_TITLE = 4595,
        IDS_DATE = 4596,
        IDS_TIME = 4597,
        IDS_EVENT = 4598,
        IDS_MESSAGE = 4599,
    };
    // The model of the rows: the number texts may be empty (no number
    // column) or run in step with the dates.
    static std::unique_ptr<CReportModel> Build(const std::vector<CStr>& dates, const std::vector<CStr>& times,
                                               const std::vector<CStr>& events, const std::vector<CStr>& numbers,
                                               const std::vector<CStr>& messages, const CStr& strSerial,
                                               int nUnit);
    // Builds and sends the report to the destination.
    static void Run(const std::vector<CStr>& dates, const std::vector<CStr>& times, const std::vector<CStr>& events,
                    const std::vector<CStr>& numbers, const std::vector<CStr>& messages,
                    const CFileSpec& defaultFile, const CReportDest& dest, const CStr& strSerial, int nUnit);
};

class CFileListReportWriter {
public:
    enum : UINT {
        IDS_TITLE = 4010,
        IDS_NUMBER = 4625,
        IDS_FILE = 4626,
        IDS_DESCRIPTION = 4004,
        IDS_STATUS = 4005,
    };
    // What the list shows of a file.
    struct SFileInfo {
        CStr strDate;
        CStr strTime;
        CStr strDescription;
        // Whether files of its type carry a status, and its status name.
        bool bHasStatus = false;
        CStr strStatus;
    };
    using FileInfoSource = std::function<SFileInfo(const CFileSpec& file)>;
    // Where the file information comes from: the program's file manager's
    // attribute cache unless another source is set (none: that one again).
    static void SetFileInfoSource(FileInfoSource source);
    static SFileInfo GetFileInfo(const CFileSpec& file);

    static std::unique_ptr<CReportModel> Build(const CStr& strTitle, const std::vector<CFileSpec>& files);
    // The default output file: "List" in the folder of the first file.
    static CFileSpec DefaultFile(const std::vector<CFileSpec>& files);
    static void Run(const CStr& strTitle, const std::vector<CFileSpec>& files, const CReportDest& dest);
};
