#pragma once
// Item windows and items for the report window tests: a plain item of any
// kind, an item window that records what reaches it, tables built from
// owned columns, and pages of them.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "platform/ui/ImageDC.h"
#include "platform/ui/Wnd.h"
#include "reports/model/ReportStream.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportDataItemViewBase.h"
#include "reportui/ReportTextStreams.h"

// An item with no record of its own.
class CTestItem : public CReportDataItemBase {
public:
    explicit CTestItem(std::int32_t nKind) : CReportDataItemBase(nKind) {}
    bool Write(std::ostream& os) const override { return WriteCommon(os); }
    bool Read(std::istream& is) override { return ReadCommon(is); }
};

// Stores a link in a slot of the item by reading its common part back
// with the link set: slot 3 places the item right of the target (a link
// only files carry), slot 0 below it (with the first-link state 1), also
// where LinkTo would refuse (a cycle).
inline void StoreLink(CReportDataItemBase& item, int nSlot, const CReportDataItemBase& target, std::int32_t nGap)
{
    using namespace NBinaryIO;
    std::stringstream ss;
    WriteU16(ss, 1);
    WriteU16(ss, 7425);
    NReportStream::WriteStr(ss, item.GetName());
    WriteI32(ss, item.GetRect().left);
    WriteI32(ss, item.GetRect().top);
    WriteI32(ss, item.GetRect().right);
    WriteI32(ss, item.GetRect().bottom);
    WriteU8(ss, item.GetFlags());
    WriteI32(ss, item.GetItemId());
    WriteI32(ss, nSlot == 0 ? CReportDataItemBase::kLinkedBelow : item.GetFirstLinkState());
    for (int i = 0; i < 4; ++i) {
        const bool bSet = i == nSlot;
        WriteI32(ss, bSet ? target.GetItemId() : item.GetLinkTarget(i));
        WriteI32(ss, bSet ? nGap : item.GetLinkGap(i));
        NReportStream::WriteStr(ss, bSet ? target.GetName() : item.GetLinkName(i));
    }
    ss.seekg(0);
    ASSERT_TRUE(item.ReadCommon(ss));
}

inline void LinkRightOf(CReportDataItemBase& item, const CReportDataItemBase& target, std::int32_t nGap)
{
    StoreLink(item, 3, target, nGap);
}

// An item window that records the changes, placements and output calls.
class CTestItemWindow : public CWnd, public CReportDataItemViewBase {
public:
    CTestItemWindow() = default;
    ~CTestItemWindow() override
    {
        Unlink();
        DestroyWindow();
    }
    CWnd* GetWnd() override { return this; }
    void RespondToChange(std::int32_t nCode) override
    {
        codes.push_back(nCode);
        FollowChange(nCode);
    }
    void OnRectChanged() override
    {
        ++nRectChanged;
        Place();
    }
    void OnMoved() override
    {
        ++nMoved;
        Place();
    }
    void OnResized() override
    {
        ++nResized;
        Place();
    }
    void Place()
    {
        if (GetSafeHwnd() != nullptr)
            MoveWindow(GetItemRect());
    }
    bool CreateWindow(CReportDataItemBase* pItem, CWnd* pParent) override
    {
        AttachToParent(pItem, pParent);
        return CreateEx(0, u"TestItemWindow", GetName().GetString(), WS_CHILD | WS_VISIBLE, GetItemRect(), pParent,
                        100) != FALSE;
    }
    CSize SizeForClient(CSize client) override
    {
        return bFillClient ? client : CReportDataItemViewBase::SizeForClient(client);
    }
    CRect PrintPage(CDC* pDC, std::int32_t nPage, const CRect& area) override
    {
        (void)pDC;
        (void)area;
        printed.push_back(nPage);
        return GetPieceRect(nPage);
    }
    void WriteText(CWideTextStream& stream) override { stream.Write(text); }
    void WriteECD(CEcdWriter& writer) override { writer.Write(ecd); }
    void SetPageNumber(int nPage) override { nPageNumber = nPage; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (HandleMessage(message, wParam, lParam, &result))
            return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::vector<std::int32_t> codes;
    std::vector<std::int32_t> printed;
    int nRectChanged = 0;
    int nMoved = 0;
    int nResized = 0;
    int nPageNumber = 0;
    bool bFillClient = false;
    std::u16string text;
    std::u16string ecd;
};

// Kinds other than the table get the recording window; graphs fill the
// client area as a graph window does.
inline void RegisterTestItemWindows()
{
    for (std::int32_t kind : {0, 2, 3, 4})
        CReportDataItemViewBase::RegisterItemWindow(kind, [kind] {
            auto window = std::make_unique<CTestItemWindow>();
            window->bFillClient = kind == CReportDataItemBase::kGraph;
            return window;
        });
}

// Columns that a test owns and binds into tables.
class CTestColumns {
public:
    CDataSetColumn& Numbers(const std::vector<double>& values)
    {
        auto& c = Add();
        c.SetDoubles(values.data(), values.size());
        return c;
    }
    CDataSetColumn& Texts(const std::vector<std::u16string>& texts)
    {
        auto& c = Add();
        for (const auto& t : texts)
            c.AppendString(CStr(t));
        return c;
    }

private:
    CDataSetColumn& Add()
    {
        m_columns.push_back(std::make_unique<CDataSetColumn>(static_cast<std::int32_t>(m_columns.size() + 1)));
        return *m_columns.back();
    }
    std::vector<std::unique_ptr<CDataSetColumn>> m_columns;
};

inline STableColumnInfo& AddColumn(CReportTableData& table, const std::u16string& heading, CDataSetColumn& column,
                                   std::int32_t nWidth = 100)
{
    STableColumnInfo& info =
        table.InsertColumnInfo(static_cast<std::uint32_t>(table.GetInfoCount()), CStr(heading), &column);
    info.m_nColumnWidth = nWidth;
    return info;
}

inline std::vector<double> Range(int n, double start = 1.0)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(start + i);
    return v;
}
