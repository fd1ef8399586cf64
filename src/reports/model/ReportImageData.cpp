/*
 * Keeps one picture, either as bytes held in the item or as a file name, and moves it to and from
 * a report record. The picture kind decides the path: for embedded data the getters return
 * pointers that the layout check gave when the bytes were set or read, for a bitmap file they ask
 * the shared cache by name. An item holds at most one cache reference, taken on the first such
 * call. It has to be given back while the kind and the name are still the old ones, so SetFile,
 * SetEmbedded and Read call ReleaseCache before changing either.
 */
#include "reports/model/ReportImageData.h"

#include <algorithm>
#include <istream>
#include <mutex>
#include <ostream>

#include "core/BinaryIO.h"
#include "reports/model/BitmapFileCache.h"
#include "reports/model/ReportStream.h"

using namespace NBinaryIO;

CReportImageData::CReportImageData() : CReportDataItemBase(kImage), CReportVersionCtrl(kClassCode, kVersion) {}

CReportImageData::~CReportImageData() { ReleaseCache(); }

// Clearing alone would keep the vector's memory, hence the shrink request. The two pointers came
// from a check of this buffer and would dangle if they outlived it.
void CReportImageData::DropData()
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_pInfo = nullptr;
    m_pBits = nullptr;
}

void CReportImageData::ReleaseCache()
{
    // The flag makes a second call do nothing, so one AddRef is matched by one Release.
    if (m_bCached && m_nPicture == kBitmapFile)
        GetBitmapFileCache().Release(m_strFile);
    m_bCached = false;
}

void CReportImageData::TakeCache()
{
    if (!m_bCached) {
        GetBitmapFileCache().AddRef(m_strFile);
        m_bCached = true;
    }
}

bool CReportImageData::SetFile(const CStr& path)
{
    DropData();
    ReleaseCache();
    m_strFile = path;
    m_nPicture = kNone;
    std::vector<unsigned char> head;
    if (!NPictureFile::ReadRegularFile(path, head, kBitmapFileHeaderSize) || head.size() < kBitmapFileHeaderSize)
        return false;
    m_nPicture = (head[0] == 'B' && head[1] == 'M') ? kBitmapFile : kPictureFile;
    return true;
}

void CReportImageData::SetEmbedded(std::vector<unsigned char> data)
{
    ReleaseCache();
    m_data = std::move(data);
    m_nPicture = kEmbedded;
    const SBitmapLayout layout = CheckBitmapLayout(m_data.data(), m_data.size());
    m_pInfo = layout.info;
    m_pBits = layout.bits;
}

const unsigned char* CReportImageData::GetBitmapInfo()
{
    if (m_nPicture != kBitmapFile)
        return m_pInfo;
    TakeCache();
    return GetBitmapFileCache().GetInfo(m_strFile);
}

const unsigned char* CReportImageData::GetBitmapBits()
{
    if (m_nPicture != kBitmapFile)
        return m_pBits;
    TakeCache();
    return GetBitmapFileCache().GetBits(m_strFile);
}

const unsigned char* CReportImageData::GetBitmapData(std::size_t& size)
{
    size = 0;
    if (m_nPicture == kBitmapFile) {
        TakeCache();
        return GetBitmapFileCache().GetData(m_strFile, size);
    }
    // A picture file ends here with null and size 0, and so does embedded data whose layout check
    // gave no info header.
    if (m_nPicture != kEmbedded || !m_pInfo)
        return nullptr;
    size = m_data.size();
    return m_data.data();
}

bool CReportImageData::Write(std::ostream& os) const
{
    WriteCommon(os);
    WriteVersionPair(os);
    WriteU8(os, m_nPicture);
    if (m_nPicture == kEmbedded) {
        WriteU32(os, static_cast<std::uint32_t>(m_data.size()));
        for (std::size_t done = 0; done < m_data.size() && os.good();) {
            const std::size_t piece = std::min(kPieceSize, m_data.size() - done);
            os.write(reinterpret_cast<const char*>(m_data.data() + done), static_cast<std::streamsize>(piece));
            done += piece;
        }
    } else if (m_nPicture == kBitmapFile || m_nPicture == kPictureFile) {
        NReportStream::WriteStr(os, m_strFile);
    }
    return os.good();
}

bool CReportImageData::Read(std::istream& is)
{
    if (!ReadCommon(is) || !ReadVersionPair(is))
        return false;
    ReleaseCache();
    std::uint8_t nPicture = kEmbedded;
    if (GetReadVersion() >= kVersion && !ReadU8(is, nPicture))
        return false;
    if (nPicture > kPictureFile) {
        is.setstate(std::ios::failbit);
        return false;
    }
    m_nPicture = nPicture;
    if (nPicture == kEmbedded) {
        std::uint32_t nSize = 0;
        if (!ReadU32(is, nSize))
            return false;
        DropData();
        const std::int64_t left = RemainingBytes(is);
        if (left >= 0 && static_cast<std::int64_t>(nSize) > left) {
            is.setstate(std::ios::failbit);
            return false;
        }
        if (left >= 0)
            m_data.reserve(nSize);
        // The buffer grows with the data, so when the stream cannot tell how much is left, its
        // size runs at most one piece ahead of what has arrived. A size of 70,000 is read as
        // 32,768, 32,768 and 4,464 bytes.
        for (std::size_t done = 0; done < nSize;) {
            const std::size_t piece = std::min<std::size_t>(kPieceSize, nSize - done);
            m_data.resize(done + piece);
            is.read(reinterpret_cast<char*>(m_data.data() + done), static_cast<std::streamsize>(piece));
            if (!is.good()) {
                is.setstate(std::ios::failbit);
                DropData();
                return false;
            }
            done += piece;
        }
        const SBitmapLayout layout = CheckBitmapLayout(m_data.data(), m_data.size());
        m_pInfo = layout.info;
        m_pBits = layout.bits;
        return true;
    }
    // Bytes from an earlier embedded picture go here, so the info and bits getters give null for
    // kinds 0 and 3.
    DropData();
    if (nPicture == kBitmapFile || nPicture == kPictureFile)
        return NReportStream::ReadStr(is, m_strFile);
    return true;
}
