/*
 * Loads picture files by content, shares them by name with a reference count, and paints them or
 * their error text into a device context. AddRef reads the file, detects its kind and builds
 * either an SVG renderer or an image; GetHandle then lends that picture to PlayReportPicture until
 * the matching Release. Both drawing functions paint with Qt into an off-screen image first and
 * copy it in one step through CopyToDC, so a picture that fails to render leaves the device
 * context untouched.
 */
#include "reportui/MetafileCache.h"

#include <QByteArray>
#include <QImage>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QSvgRenderer>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/Logger.h"
#include "reportui/EmfPicture.h"
#include "reports/model/BitmapFileCache.h"

// Holds one loaded picture: svg is set for SVG and metafile content, image for PNG and JPEG.
// Render tries svg first and returns false when neither is there.
class CReportPicture {
public:
    EPictureContent content = EPictureContent::kUnknown;
    std::unique_ptr<QSvgRenderer> svg;
    QImage image;

    bool Render(QPainter& painter, const QRectF& target)
    {
        if (svg) {
            svg->render(&painter, target);
            return true;
        }
        if (!image.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, image);
            return true;
        }
        return false;
    }
};

EPictureContent DetectPictureContent(const unsigned char* data, std::size_t size)
{
    if (!data)
        return EPictureContent::kUnknown;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return EPictureContent::kPng;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return EPictureContent::kJpeg;
    // An enhanced metafile begins with its header record (type 1) and
    // carries the signature " EMF" at byte 40.
    if (size >= 44 && data[0] == 1 && data[1] == 0 && data[2] == 0 && data[3] == 0 &&
        std::memcmp(data + 40, " EMF", 4) == 0)
        return EPictureContent::kEnhancedMetafile;
    // SVG: XML text that names an svg element near its start.
    const std::size_t head = std::min<std::size_t>(size, 4096);
    // Only the first 4096 bytes are searched, so a file whose svg element starts after a longer
    // prologue counts as unknown.
    const std::string text(reinterpret_cast<const char*>(data), head);
    // The byte order mark is given as three single bytes to skip, together with white space, so
    // the first other character must be the opening bracket.
    const std::size_t start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start != std::string::npos && text[start] == '<' && text.find("<svg") != std::string::npos)
        return EPictureContent::kSvg;
    return EPictureContent::kUnknown;
}

namespace {

// The picture of the bytes, or none with the reason in `reason`.
std::unique_ptr<CReportPicture> LoadPicture(const std::vector<unsigned char>& bytes, std::string& reason)
{
    auto picture = std::make_unique<CReportPicture>();
    picture->content = DetectPictureContent(bytes.data(), bytes.size());
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    switch (picture->content) {
    case EPictureContent::kEnhancedMetafile: {
        std::string svg;
        if (!ConvertEnhancedMetafile(bytes.data(), bytes.size(), svg, reason))
            return nullptr;
        // From here the converted SVG text replaces the metafile's bytes, and the renderer reads
        // it like an SVG file.
        data = QByteArray(svg.data(), static_cast<qsizetype>(svg.size()));
        picture->svg = std::make_unique<QSvgRenderer>(data);
        if (!picture->svg->isValid()) {
            reason = "the metafile's drawing could not be read";
            return nullptr;
        }
        break;
    }
    case EPictureContent::kSvg:
        picture->svg = std::make_unique<QSvgRenderer>(data);
        if (!picture->svg->isValid()) {
            reason = "the SVG drawing could not be read";
            return nullptr;
        }
        break;
    case EPictureContent::kPng:
    case EPictureContent::kJpeg:
        // The format name comes from the detected signature, so the file's extension plays no part
        // in decoding.
        if (!picture->image.loadFromData(data, picture->content == EPictureContent::kPng ? "PNG" : "JPEG")) {
            reason = "the image could not be read";
            return nullptr;
        }
        break;
    default:
        reason = "the file holds no picture this program can show";
        return nullptr;
    }
    return picture;
}

} // namespace

CMetafileCache::CMetafileCache() = default;
CMetafileCache::~CMetafileCache() = default;

void CMetafileCache::AddRef(const CStr& name)
{
    for (SEntry& entry : m_entries)
        if (entry.name == name) {
            ++entry.count;
            return;
        }
    // Grows the list in steps: from an empty list the requested capacities are 4, 12 and 28.
    if (m_entries.size() == m_entries.capacity())
        m_entries.reserve(m_entries.capacity() * 2 + 4);
    // The entry stays even when loading fails. Further AddRef calls for the same name then only
    // raise the count instead of reading the file again, and each still needs its Release.
    SEntry& entry = m_entries.emplace_back();
    entry.name = name;
    entry.count = 1;
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!NPictureFile::ReadRegularFile(name, bytes))
        reason = "the file cannot be read";
    else
        entry.picture = LoadPicture(bytes, reason);
    if (entry.picture)
        return;
    entry.error = CStr(u"The picture file \"");
    entry.error += name;
    entry.error += u"\" cannot be shown: ";
    entry.error += CStr::FromUtf8(reason);
    entry.error += u".";
    // m_noted outlives the entries: a bad file that is released and added again is read again but
    // not logged again.
    if (std::find(m_noted.begin(), m_noted.end(), name) == m_noted.end()) {
        m_noted.push_back(name);
        LogPostLogOnly(entry.error);
    }
}

void CMetafileCache::Release(const CStr& name)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!(m_entries[i].name == name))
            continue;
        if (--m_entries[i].count <= 0) {
            // Moving the last entry down avoids shifting the others, but changes its index for
            // GetNameAt: releasing A from A, B, C leaves C, B. The test prevents an entry from
            // being moved onto itself.
            if (i + 1 != m_entries.size())
                m_entries[i] = std::move(m_entries.back());
            m_entries.pop_back();
        }
        return;
    }
}

// The cache keeps ownership. The pointer survives changes to the list, because entries hold their
// pictures by unique_ptr, but it dangles once the last Release of the name deletes the picture.
const CReportPicture* CMetafileCache::GetHandle(const CStr& name) const
{
    for (const SEntry& entry : m_entries)
        if (entry.name == name)
            return entry.picture.get();
    return nullptr;
}

CStr CMetafileCache::GetError(const CStr& name) const
{
    for (const SEntry& entry : m_entries)
        if (entry.name == name)
            return entry.error;
    return CStr();
}

std::int32_t CMetafileCache::GetRefCount(const CStr& name) const
{
    for (const SEntry& entry : m_entries)
        if (entry.name == name)
            return entry.count;
    return 0;
}

CMetafileCache& GetMetafileCache()
{
    // Its pictures are Qt objects, which must not be deleted after the
    // application object: the process's exit leaves the cache alone. Its
    // entries go with the report items that show them.
    static CMetafileCache& s_cache = *new CMetafileCache;
    return s_cache;
}

EPictureContent GetPictureContent(const CReportPicture* picture)
{
    return picture ? picture->content : EPictureContent::kUnknown;
}

namespace {

// The side limit bounds the off-screen image: 16384 by 16384 pixels at 4 bytes each already take 1
// GiB.
bool IsDrawableRect(const CRect& target)
{
    return !target.IsRectEmpty() && target.Width() <= 16384 && target.Height() <= 16384;
}

// Copies the image (of the target's size) into the device context.
bool CopyToDC(CDC& dc, const QImage& image, const CRect& target)
{
    // A 32-bit image has no padding between its rows, so its bits can be passed on as one block.
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(target.Width(), target.Height(), 1, 32, image.constBits()))
        return false;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* pOld = memory.SelectObject(&bitmap);
    dc.BitBlt(target.left, target.top, target.Width(), target.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap must be deselected before it is destroyed, since GDI does not delete a bitmap
    // that is still selected into a device context.
    memory.SelectObject(pOld);
    return true;
}

} // namespace

bool PlayReportPicture(CDC& dc, const CReportPicture* picture, const RECT& rect)
{
    const CRect target(rect);
    if (!picture || !IsDrawableRect(target))
        return false;
    // Rendered on white into an image of the target's size, then copied
    // into the device context.
    QImage image(target.Width(), target.Height(), QImage::Format_RGB32);
    // A new QImage has undefined pixels; the white fill also shows wherever the picture is
    // transparent.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image's bits are read for the copy.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!const_cast<CReportPicture*>(picture)->Render(painter, QRectF(0, 0, target.Width(), target.Height())))
            return false;
    }
    return CopyToDC(dc, image, target);
}

bool DrawPictureError(CDC& dc, const RECT& rect, const CStr& error)
{
    const CRect target(rect);
    if (!IsDrawableRect(target))
        return false;
    QImage image(target.Width(), target.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        // A one-pixel outline extends one pixel beyond the given width and height, so both are
        // reduced by 1 to keep the right and bottom edges visible.
        painter.drawRect(0, 0, target.Width() - 1, target.Height() - 1);
        painter.setPen(QColor(160, 0, 0));
        QFont font = painter.font();
        // The text scales with the frame within limits: a height of 60 gives 10 pixels, 30 is
        // raised from 5 to 8, and 120 is lowered from 20 to 13.
        font.setPixelSize(std::clamp(target.Height() / 6, 8, 13));
        painter.setFont(font);
        // The margins could make the text area zero or negative in a tiny frame, so each side is
        // kept at 1 or more.
        painter.drawText(QRect(4, 3, std::max(1, target.Width() - 8), std::max(1, target.Height() - 6)),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdU16String(error.ToU16String()));
    }
    return CopyToDC(dc, image, target);
}
