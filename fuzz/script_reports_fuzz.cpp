// Reads arbitrary bytes as the records of a service test's reports: the
// first byte chooses a show-if record (for 0 to 3 conditions, and as an
// older condition number), a framed report item, or a report list whose
// report kinds are simple stand-ins that read a few bytes each. What was
// read must write exactly GetSize bytes; nothing may crash, hang or
// allocate without bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "core/BinaryIO.h"
#include "scriptreports/ScrRptItem.h"
#include "scriptreports/ScrRptList.h"
#include "scripts/ScrShowIf.h"

namespace {

// Used after a Read whether or not it succeeded: even a partly filled record must write as many
// bytes as it reports. The content is not compared, only its length.
void CheckSize(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
}

// An item whose record is its conditions.
class CFuzzItem : public CScrRptItem, public CScrShowIfBase {
public:
    explicit CFuzzItem(int nKind) : CScrShowIfBase(nKind, 0) {}
    CStr GetTitle() const override { return CStr(); }
    short GetItemKind() const override { return KIND_GRAPH; }
    bool Edit(CWnd*, const CScrRecordSet*, void*) override { return false; }
    CReportDataItemBase* AddResults(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter, const CScrRecordSet*,
                                    CScrCollTableData*, CSampleLog*, bool, const CStr&) override
    {
        return pAfter;
    }
    CReportDataItemBase* AddSettings(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter) override
    {
        return pAfter;
    }
    // The qualified name is needed: a plain IsShown call here would find this override again and
    // recurse without end.
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const override { return CScrShowIfBase::IsShown(pOutcomes); }
    void SetDefaults() override { GetConditions().SetDefaults(); }
    // The 1 is the item's own version byte, which WriteData does not write. The conditions are
    // nested with Read and Write, not ReadData and WriteData, so their GetSize has to cover their
    // whole record.
    DWORD GetSize() const override { return 1 + GetConditions().GetSize(); }
    WORD ReadData(std::istream& is) override { return GetConditions().Read(is); }
    WORD WriteData(std::ostream& os) override { return GetConditions().Write(os); }
};

// A report of any kind whose record is an output byte and a u16 length of
// bytes that follow.
class CFuzzRpt : public CScrRpt {
public:
    explicit CFuzzRpt(short code) : m_nCode(code) {}
    std::unique_ptr<CScrRpt> Clone() const override { return std::make_unique<CFuzzRpt>(*this); }
    short GetKindCode() const override { return m_nCode; }
    CStr GetTitle() const override { return CStr(); }
    CReportDataItemBase* AddSettingsTable(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter) override
    {
        return pAfter;
    }
    CWnd* CreateView(CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, CScrRecordDataRegistry*,
                     CScrCollectedData*, CSampleLog*) override
    {
        return nullptr;
    }
    CReportDataItemBase* AddResults(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry*, CScrCollectedData*, CSampleLog*, bool) override
    {
        return pAfter;
    }
    bool AnyItemShown(CScrCollectedData*) override { return true; }
    void SetDefaults() override { m_Bytes.clear(); }
    // Version byte, output byte and two length bytes make the 4; with five bytes of content the
    // record is 9 bytes long.
    DWORD GetSize() const override { return 4u + DWORD(m_Bytes.size()); }
    WORD ReadData(std::istream& is) override
    {
        using namespace NBinaryIO;
        WORD length = 0;
        if (!ReadU8(is, m_bOutput) || !ReadU16(is, length))
            return 0;
        // The 16-bit length caps this allocation at 65535 bytes. If the stream ends early the
        // function returns 0, but m_Bytes keeps the full length with zeros at the end, so GetSize
        // and WriteData still agree.
        m_Bytes.assign(length, '\0');
        return is.read(m_Bytes.data(), length) ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override
    {
        using namespace NBinaryIO;
        // The order must mirror ReadData. The cast to WORD loses nothing, since m_Bytes only gets
        // its size from a 16-bit length or is cleared.
        return WriteU8(os, m_bOutput) && WriteU16(os, WORD(m_Bytes.size())) &&
                       os.write(m_Bytes.data(), std::streamsize(m_Bytes.size()))
                   ? 1
                   : 0;
    }

private:
    short m_nCode;
    std::string m_Bytes;
};

// The registration takes a plain function with no room for captured state, so the kind code
// travels as a template argument and each code gets its own function.
template <short Code>
std::unique_ptr<CScrRpt> CreateRpt(int)
{
    return std::make_unique<CFuzzRpt>(Code);
}

void Register()
{
    static const bool s_bDone = [] {
        RegisterScrRptKind(0, &CreateRpt<0>);
        RegisterScrRptKind(1, &CreateRpt<1>);
        RegisterScrRptKind(2, &CreateRpt<2>);
        RegisterScrRptItemKind(1, [](int nKind) -> std::unique_ptr<CScrRptItem> {
            return std::make_unique<CFuzzItem>(nKind);
        });
        // The analyzer has one condition.
        CScrShowIfBase analyzer(0, 1);
        return true;
    }();
    (void)s_bDone;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    Register();
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    switch (data[0] % 4) {
    case 0: {
        for (WORD n = 0; n < 4; ++n) {
            CScrShowIfData conditions(n);
            // Each pass needs its own stream, because Read consumes it and all four condition
            // counts are to see the same bytes. This also leaves is at the start for the older
            // condition number below.
            std::istringstream one(bytes, std::ios::in | std::ios::binary);
            conditions.Read(one);
            CheckSize(conditions);
            CScrShowIfBase base(0, 0);
            base.GetConditions() = conditions;
            CStr holds;
            CStr fails;
            base.GetConditionLists(holds, fails);
            base.IsShown(nullptr);
        }
        std::uint32_t number = 0;
        // Inputs with fewer than four bytes after the selector fail here and skip the older form.
        if (NBinaryIO::ReadU32(is, number)) {
            CScrShowIfData conditions(1);
            conditions.ReadLegacyCondition(LONG(number));
            CheckSize(conditions);
        }
        break;
    }
    case 1: {
        std::unique_ptr<CScrRptItem> pItem;
        // A successful read may still leave pItem null, so both are tested before the item is
        // used.
        if (ReadScrRptItem(0, is, pItem) && pItem) {
            CheckSize(*pItem);
            std::ostringstream os(std::ios::out | std::ios::binary);
            // Here the size must include the framing around the item, while CheckSize above covers
            // the bare record.
            if (!WriteScrRptItem(os, pItem.get()) || os.str().size() != GetScrRptItemSize(*pItem))
                std::abort();
        }
        break;
    }
    default: {
        // Selectors 2 and 3 both land here, and the low bit tells them apart: byte 6 builds the
        // list with 0, byte 7 with 1.
        CScrRptList list(data[0] & 1);
        list.Read(is);
        CheckSize(list);
        list.GetOutputCount();
        break;
    }
    }
    return 0;
}
