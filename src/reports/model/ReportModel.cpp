/*
 * Holds a report's title, pages and data-set columns and turns them into a stream of tagged frames
 * and back. Write puts out a magic number, then columns, pages and the title; Read checks the
 * magic, empties both lists and lets ReadFrames take the frames in whatever order they come. Page
 * tables are bound to the columns through ResolveColumns, so pages are cleared before columns.
 * Pages, whether new or read, enter through AddPageObject, which settles their titles.
 */
#include "reports/model/ReportModel.h"

#include <cerrno>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "platform/AtomicFile.h"
#include "reports/model/ReportStream.h"

using namespace NBinaryIO;

namespace {

// The header takes 16 bytes: tag and kind of two each, then the payload length and two zero words
// of four each. The length comes before the payload, which is why callers first build the payload
// in memory.
bool WriteFrame(std::ostream& os, std::uint16_t nKind, const std::string& payload)
{
    WriteU16(os, CReportModel::kFrameTag);
    WriteU16(os, nKind);
    WriteI32(os, static_cast<std::int32_t>(payload.size()));
    WriteI32(os, 0);
    WriteI32(os, 0);
    return WriteBytes(os, payload.data(), payload.size());
}


} // namespace

CReportModel::CReportModel() = default;

CReportModel::~CReportModel()
{
    m_pages.Clear();
    m_strTitle.Empty();
    m_columns.Clear();
}

// The number is appended to the title as given, not to the last candidate: with "Run" and "Run
// (2)" present, "Run" becomes "Run (3)". The loop ends because the pages can occupy only a finite
// number of candidates.
CStr CReportModel::UniqueTitle(const CStr& title) const
{
    auto taken = [this](const CStr& candidate) {
        for (const auto& node : m_pages)
            if (node.item->GetTitle().ToU16String() == candidate.ToU16String())
                return true;
        return false;
    };
    if (!taken(title))
        return title;
    for (std::size_t n = 2;; ++n) {
        CStr candidate = title;
        candidate.Append(CStr::FromUtf8(" (" + std::to_string(n) + ")"));
        if (!taken(candidate))
            return candidate;
    }
}

CReportTypeData& CReportModel::AddPage(const CStr& title)
{
    return AddPageObject(std::make_unique<CReportTypeData>(title));
}

// Takes ownership. For a page already in the list the pointer is released, since destroying it
// would delete the object the list still owns. A new page gets its title before it is appended, so
// it is not compared with itself, and the key is copied before the page is moved away.
CReportTypeData& CReportModel::AddPageObject(std::unique_ptr<CReportTypeData> page)
{
    auto it = m_pages.Find(page.get());
    if (it != m_pages.end()) {
        (void)page.release();   // already ours
        return *it->item;
    }
    page->SetTitle(UniqueTitle(page->GetTitle()));
    CStr key = page->GetTitle();
    return *m_pages.Append(std::move(key), std::move(page)).item;
}

void CReportModel::RemovePage(CReportTypeData* page)
{
    auto it = m_pages.Find(page);
    if (it != m_pages.end())
        m_pages.Remove(it);
}

// Gives the smallest free id from 0 up. With n columns there are n + 1 slots, so one stays unused
// and the search stops inside the vector. Ids 0, 1 and 3 give 2; ids 0, 1 and 2 give 3. Negative
// or larger ids cannot be the answer and are passed over.
std::int32_t CReportModel::NextColumnId() const
{
    std::vector<bool> used(m_columns.GetCount() + 1, false);
    for (const auto& node : m_columns) {
        const std::int32_t nId = node.item->GetId();
        if (nId >= 0 && static_cast<std::size_t>(nId) < used.size())
            used[static_cast<std::size_t>(nId)] = true;
    }
    std::size_t n = 0;
    while (used[n])
        ++n;
    return static_cast<std::int32_t>(n);
}

// Does not look for a column that already has this id; NewColumn passes a free one.
CDataSetColumn& CReportModel::AddColumn(std::int32_t nId)
{
    return *m_columns.Append(static_cast<std::uint32_t>(nId), std::make_unique<CDataSetColumn>(nId)).item;
}

CDataSetColumn& CReportModel::NewColumn() { return AddColumn(NextColumnId()); }

bool CReportModel::Write(std::ostream& os) const
{
    WriteU32(os, kMagic);
    for (const auto& node : m_columns) {
        NReportStream::CStringSink payload;
        node.item->Write(payload);
        WriteFrame(os, kColumnFrame, payload.Bytes());
    }
    for (const auto& node : m_pages) {
        NReportStream::CStringSink payload;
        node.item->Write(payload);
        WriteFrame(os, kPageFrame, payload.Bytes());
    }
    NReportStream::CStringSink payload;
    NReportStream::WriteStr(payload, m_strTitle);
    WriteFrame(os, kTitleFrame, payload.Bytes());
    return os.good();
}

// The whole model is built in memory first, so nothing is written to the path when Write fails.
// Returns 0 or an error number.
int CReportModel::SaveToFile(const CStr& path) const
{
    NReportStream::CStringSink file;
    if (!Write(file))
        return EIO;
    return platform::WriteFileAtomically(path.ToUtf8(), file.Bytes());
}

// A non-zero result means the file could not be loaded into memory. The result of Read is not
// passed on; after damage the model holds what was read up to there.
int CReportModel::LoadFromFile(const CStr& path)
{
    std::string bytes;
    if (const int error = platform::ReadWholeFile(path.ToUtf8(), bytes, kMaxFileBytes))
        return error;
    std::istringstream is(std::move(bytes), std::ios::in | std::ios::binary);
    Read(is);
    return 0;
}

bool CReportModel::ReadColumnFrame(std::istream& is)
{
    // The free id is provisional: the lookup below uses the id the column has after its record was
    // read.
    auto column = std::make_unique<CDataSetColumn>(NextColumnId());
    if (!column->Read(is))
        return false;
    CDataSetColumn* pExisting = FindColumn(column->GetId());
    if (pExisting == nullptr) {
        const std::int32_t nId = column->GetId();
        m_columns.Append(static_cast<std::uint32_t>(nId), std::move(column));
        return true;
    }
    // The same id again: the record goes into the column of that id. Its
    // caption is replaced, numbers replace numbers and texts are appended
    // after the texts the column holds.
    pExisting->SetCaption(column->GetCaption());
    if (column->GetType() == CDataSetColumn::kNumeric)
        pExisting->SetDoubles(column->GetNumbers().data(), column->GetNumbers().size());
    else if (column->GetType() == CDataSetColumn::kText)
        for (const CStr& text : column->GetTexts())
            pExisting->AppendString(text);
    auto it = m_columns.Find(pExisting);
    it->key = static_cast<std::uint32_t>(pExisting->GetId());
    return true;
}

// A wrong magic number returns before anything is cleared, so the model stays as it was. The title
// is not emptied and remains until a title frame replaces it.
bool CReportModel::Read(std::istream& is)
{
    std::uint32_t nMagic = 0;
    if (!ReadU32(is, nMagic) || nMagic != kMagic)
        return false;
    m_pages.Clear();
    m_columns.Clear();
    const bool bRead = ReadFrames(is);
    // Column frames may follow the pages that name them, and a damaged file
    // keeps what was read before the damage: the tables are bound once more
    // against every column read, so that what was read writes back to a file
    // that reads again into the same model.
    for (auto& node : m_pages)
        node.item->ResolveColumns(m_columns);
    return bRead;
}

bool CReportModel::ReadFrames(std::istream& is)
{

    const std::int64_t nLeft = RemainingBytes(is);
    const std::streamoff nStart = is.tellg();
    // The last position with room for a frame header, or -1 when the length is unknown. Reading
    // succeeds only when a frame ends exactly at the end of the stream; with 100 bytes and a
    // 16-byte header the limit is 84, so position 100 gives true and 90 gives false.
    const std::int64_t nLimit = nLeft < 0 ? -1 : static_cast<std::int64_t>(nStart) + nLeft - kFrameHeaderSize;
    for (;;) {
        const std::streamoff nPos = is.tellg();
        if (!is.good() || nPos < 0)
            return false;
        if (nLimit >= 0 && static_cast<std::int64_t>(nPos) >= nLimit)
            return static_cast<std::int64_t>(nPos) == nLimit + kFrameHeaderSize;
        std::uint16_t nTag = 0;
        std::uint16_t nKind = 0;
        std::int32_t nLength = 0;
        std::int32_t nReserved = 0;
        if (!ReadU16(is, nTag) || !ReadU16(is, nKind) || !ReadI32(is, nLength) || !ReadI32(is, nReserved) ||
            !ReadI32(is, nReserved))
            return false;
        if (nTag != kFrameTag)
            return false;
        // Known kinds are read by their own record readers, which decide where the next frame
        // starts; nLength serves only to skip an unknown kind.
        switch (nKind) {
        case kColumnFrame:
            if (!ReadColumnFrame(is))
                return false;
            break;
        case kPageFrame: {
            auto page = std::make_unique<CReportTypeData>();
            const bool bRead = page->Read(is);
            // A damaged page keeps the items read before the damage.
            if (bRead || page->GetItemCount() > 0) {
                page->ResolveColumns(m_columns);
                AddPageObject(std::move(page));
            }
            if (!bRead)
                return false;
            break;
        }
        case kTitleFrame:
            if (!NReportStream::ReadStr(is, m_strTitle))
                return false;
            break;
        default:
            // The sign is tested before the cast, which would turn a negative length into a huge
            // skip.
            if (nLength < 0 || !NReportStream::CountFits(is, nLength, 1) ||
                !SkipBytes(is, static_cast<std::uint64_t>(nLength)))
                return false;
            break;
        }
    }
}
