// The program's file dialog over QFileSystemModel, a filtering proxy and a
// details view.
#include "platform/ui/FileDialog.h"

#include "platform/ui/App.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WinImpl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QStandardItemModel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <deque>

using platform::FromQString;
using platform::ToQString;

namespace {

bool g_bClassicForTest = false;
std::deque<std::function<void(CShellFileDialog&)>> g_fileDialogActions;

// Our columns: the file system model's four and the two attribute columns.
enum EColumn { kColName = 0, kColSize = 1, kColType = 2, kColDate = 3, kColFileId = 4, kColStatus = 5, kColCount = 6 };

const char16_t* const kOwnFormat = u"{6A1D3E52-9C4B-4F0E-8B57-2D8C61A4F0B3}";

SPropertyKey KeyOfColumn(int column)
{
    switch (column) {
    case kColName: return filedialog::NameKey();
    case kColSize: return filedialog::SizeKey();
    case kColType: return filedialog::TypeKey();
    case kColDate: return filedialog::DateModifiedKey();
    case kColFileId: return filedialog::FileIdKey();
    default: return filedialog::StatusKey();
    }
}

int ColumnOfKey(const SPropertyKey& key)
{
    for (int c = 0; c < kColCount; ++c)
        if (KeyOfColumn(c) == key)
            return c;
    return -1;
}

bool HasWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

QList<QRegularExpression> PatternsOf(const QString& patterns)
{
    QList<QRegularExpression> list;
    for (QString piece : patterns.split(u';', Qt::SkipEmptyParts)) {
        piece = piece.trimmed();
        if (piece.isEmpty())
            continue;
        if (piece == QStringLiteral("*.*"))
            piece = QStringLiteral("*");
        list.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(piece),
                                       QRegularExpression::CaseInsensitiveOption));
    }
    return list;
}

// The roles of a library's merged listing (a flat model of the files and
// folders of every folder the library lists).
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kFolderRole = Qt::UserRole + 2;
constexpr int kSizeRole = Qt::UserRole + 3;
constexpr int kTimeRole = Qt::UserRole + 4;

class CFsModel : public QFileSystemModel {
public:
    CFileColumnSource* m_pSource = nullptr;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.column() > 0 ? 0 : kColCount;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() < kColFileId)
            return QFileSystemModel::data(index, role);
        if (role != Qt::DisplayRole || !m_pSource)
            return QVariant();
        const QModelIndex first = index.siblingAtColumn(0);
        if (isDir(first))
            return QVariant();
        const std::u16string path(FromQString(filePath(first)));
        const short attribute = index.column() == kColFileId ? 0 : 3;
        return ToQString(m_pSource->GetAttributeText(path, attribute));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= kColFileId)
            return section == kColFileId ? QStringLiteral("File ID") : QStringLiteral("Status");
        return QFileSystemModel::headerData(section, orientation, role);
    }
};

class CFilterProxy : public QSortFilterProxyModel {
public:
    CFsModel* m_pFs = nullptr;
    CFileItemFilter* m_pFilter = nullptr;
    QString m_strRoot;   // the folder shown (the file system model)
    QList<QRegularExpression> m_Patterns;

    void Refilter() { invalidateFilter(); }
    bool ShowsLibrary() const { return sourceModel() != m_pFs; }
    // The path and kind of a row of the source model, whichever it is.
    QString PathOf(const QModelIndex& source) const
    {
        return ShowsLibrary() ? source.siblingAtColumn(0).data(kPathRole).toString()
                              : m_pFs->filePath(source.siblingAtColumn(0));
    }
    bool IsFolder(const QModelIndex& source) const
    {
        return ShowsLibrary() ? source.siblingAtColumn(0).data(kFolderRole).toBool()
                              : m_pFs->isDir(source.siblingAtColumn(0));
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        const QModelIndex index = sourceModel()->index(row, 0, parent);
        if (!ShowsLibrary() && QDir::cleanPath(m_pFs->filePath(parent)) != QDir::cleanPath(m_strRoot))
            return true;   // the folders above the one shown
        const QString path = PathOf(index);
        const bool folder = IsFolder(index);
        if (!folder) {
            const QString name = QFileInfo(path).fileName();
            bool matches = m_Patterns.isEmpty();
            for (const QRegularExpression& pattern : m_Patterns)
                matches = matches || pattern.match(name).hasMatch();
            if (!matches)
                return false;
        }
        return !m_pFilter || m_pFilter->IncludeItem(FromQString(path), folder);
    }
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const bool leftDir = IsFolder(left);
        const bool rightDir = IsFolder(right);
        if (leftDir != rightDir)
            return leftDir;
        if (ShowsLibrary()) {
            if (left.column() == kColSize)
                return left.siblingAtColumn(0).data(kSizeRole).toLongLong() <
                       right.siblingAtColumn(0).data(kSizeRole).toLongLong();
            if (left.column() == kColDate)
                return left.siblingAtColumn(0).data(kTimeRole).toDateTime() <
                       right.siblingAtColumn(0).data(kTimeRole).toDateTime();
        } else {
            if (left.column() == kColSize)
                return m_pFs->size(left) < m_pFs->size(right);
            if (left.column() == kColDate)
                return m_pFs->lastModified(left) < m_pFs->lastModified(right);
        }
        return QString::compare(left.data().toString(), right.data().toString(), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

struct CShellFileDialog::SImpl {
    CShellFileDialog* pOwner = nullptr;
    QDialog dialog;
    CFsModel fs;
    QStandardItemModel library;   // the merged folders of a library
    CFilterProxy proxy;
    QLineEdit* pFolderEdit = nullptr;
    QListWidget* pPlaces = nullptr;
    QTreeView* pView = nullptr;
    QLineEdit* pNameEdit = nullptr;
    QComboBox* pTypes = nullptr;
    QPushButton* pOk = nullptr;
    QEventLoop* pLoop = nullptr;
    QString strLoaded;       // the last folder the model finished reading
    QString strViewFolder;   // the real folder the view shows
    QString strOverride;     // a typed wildcard pattern in force
    bool bAccepted = false;

    explicit SImpl(CShellFileDialog* owner) : pOwner(owner) {}

    void Build(QWidget* parent);
    void Navigate(const QString& folder, bool notify);
    // Lists every file and folder of the folders in one flat model.
    void FillLibrary(const std::vector<std::u16string>& folders);
    void ApplyPatterns();
    void ApplyColumns();
    QStringList SelectedFiles() const;
    QString Resolve(const QString& name) const;
    QString CompletedName(const QString& name) const;
    bool TryOk();
};

namespace {
QString LibraryExtension()
{
    return QStringLiteral(".library-ms");
}
} // namespace

void CShellFileDialog::SImpl::Build(QWidget* parent)
{
    dialog.setParent(parent, Qt::Dialog);
    dialog.setObjectName(QStringLiteral("FileDialog"));
    dialog.setWindowTitle(pOwner->m_strTitle.empty()
                              ? (pOwner->m_bOpen ? QStringLiteral("Open") : QStringLiteral("Save As"))
                              : ToQString(pOwner->m_strTitle));
    dialog.resize(820, 480);
    fs.m_pSource = pOwner->m_bClassic ? nullptr : pOwner->m_pColumnSource;
    fs.setReadOnly(true);
    fs.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    fs.setRootPath(QStringLiteral("/"));
    proxy.m_pFs = &fs;
    proxy.m_pFilter = pOwner->m_bClassic ? nullptr : pOwner->m_pFilter;
    proxy.setSourceModel(&fs);
    proxy.setDynamicSortFilter(true);
    QObject::connect(&fs, &QFileSystemModel::directoryLoaded, &dialog, [this](const QString& path) {
        // A library is read at once; a read of the model that ends while one
        // is shown (the first root, "/", read late) is not what the view shows.
        if (!proxy.ShowsLibrary())
            strLoaded = QDir::cleanPath(path);
    });

    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    auto* up = new QToolButton(&dialog);
    up->setText(QStringLiteral("Up"));
    pFolderEdit = new QLineEdit(&dialog);
    pFolderEdit->setObjectName(QStringLiteral("folder"));
    top->addWidget(up);
    top->addWidget(pFolderEdit, 1);
    layout->addLayout(top);

    auto* splitter = new QSplitter(&dialog);
    pPlaces = new QListWidget(splitter);
    pPlaces->setObjectName(QStringLiteral("places"));
    pView = new QTreeView(splitter);
    pView->setObjectName(QStringLiteral("files"));
    pView->setModel(&proxy);
    pView->setRootIsDecorated(false);
    pView->setItemsExpandable(false);
    pView->setSortingEnabled(true);
    pView->sortByColumn(kColName, Qt::AscendingOrder);
    pView->setSelectionMode((pOwner->m_dwOptions & FOS_ALLOWMULTISELECT) != 0 ? QAbstractItemView::ExtendedSelection
                                                                              : QAbstractItemView::SingleSelection);
    pView->header()->setSectionsMovable(true);
    pView->header()->setStretchLastSection(false);
    pView->setColumnWidth(kColName, 220);
    pView->setColumnWidth(kColDate, 140);
    splitter->addWidget(pPlaces);
    splitter->addWidget(pView);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 630});
    layout->addWidget(splitter, 1);

    auto* grid = new QGridLayout;
    pNameEdit = new QLineEdit(&dialog);
    pNameEdit->setObjectName(QStringLiteral("name"));
    pTypes = new QComboBox(&dialog);
    pTypes->setObjectName(QStringLiteral("types"));
    pOk = new QPushButton(&dialog);
    const std::u16string& label = pOwner->m_strOkLabel;
    pOk->setText(label.empty() ? (pOwner->m_bOpen ? QStringLiteral("&Open") : QStringLiteral("&Save"))
                                 : ToQString(label));
    pOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    auto* nameLabel = new QLabel(QStringLiteral("File &name:"), &dialog);
    nameLabel->setBuddy(pNameEdit);
    auto* typeLabel = new QLabel(QStringLiteral("Files of &type:"), &dialog);
    typeLabel->setBuddy(pTypes);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(pNameEdit, 0, 1);
    grid->addWidget(pOk, 0, 2);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(pTypes, 1, 1);
    grid->addWidget(cancel, 1, 2);
    layout->addLayout(grid);

    for (std::size_t i = 0; i < pOwner->m_Places.size(); ++i) {
        auto* item = new QListWidgetItem(ToQString(pOwner->m_Places[i].second));
        item->setData(Qt::UserRole, ToQString(pOwner->m_Places[i].first));
        if (pOwner->m_PlaceTop[i])
            pPlaces->insertItem(0, item);
        else
            pPlaces->addItem(item);
    }
    for (const auto& type : pOwner->m_Types) {
        const QString description = ToQString(type.first);
        const QString pattern = ToQString(type.second);
        pTypes->addItem(description.isEmpty() ? pattern : description + QStringLiteral(" (") + pattern + u')');
    }
    if (!pOwner->m_Types.empty()) {
        const int index = std::clamp(pOwner->m_nTypeIndex, 1, static_cast<int>(pOwner->m_Types.size()));
        pOwner->m_nTypeIndex = index;
        pTypes->setCurrentIndex(index - 1);
    }
    pTypes->setEnabled(pTypes->count() > 0);
    pNameEdit->setText(ToQString(pOwner->m_strFileName));

    ApplyColumns();
    ApplyPatterns();

    QObject::connect(up, &QToolButton::clicked, &dialog, [this] {
        QDir dir(strViewFolder);
        if (dir.cdUp())
            Navigate(dir.absolutePath(), true);
    });
    QObject::connect(pFolderEdit, &QLineEdit::returnPressed, &dialog,
                     [this] { Navigate(pFolderEdit->text(), true); });
    QObject::connect(pPlaces, &QListWidget::itemClicked, &dialog, [this](QListWidgetItem* item) {
        Navigate(item->data(Qt::UserRole).toString(), true);
    });
    QObject::connect(pView, &QTreeView::doubleClicked, &dialog, [this](const QModelIndex& index) {
        const QModelIndex source = proxy.mapToSource(index.siblingAtColumn(0));
        if (proxy.IsFolder(source))
            Navigate(proxy.PathOf(source), true);
        else
            TryOk();
    });
    QObject::connect(pView->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, [this] {
        const QStringList files = SelectedFiles();
        if (files.size() == 1) {
            pNameEdit->setText(QFileInfo(files.front()).fileName());
        } else if (files.size() > 1) {
            QStringList quoted;
            for (const QString& file : files)
                quoted << u'"' + QFileInfo(file).fileName() + u'"';
            pNameEdit->setText(quoted.join(u' '));
        }
    });
    QObject::connect(pTypes, &QComboBox::currentIndexChanged, &dialog, [this](int index) {
        pOwner->m_nTypeIndex = index + 1;
        strOverride.clear();
        ApplyPatterns();
        if (pOwner->m_pEvents)
            pOwner->m_pEvents->OnTypeChange(*pOwner);
    });
    QObject::connect(pOk, &QPushButton::clicked, &dialog, [this] { TryOk(); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [this] { dialog.reject(); });
}

void CShellFileDialog::SImpl::ApplyPatterns()
{
    QString patterns = strOverride;
    if (patterns.isEmpty() && pOwner->m_nTypeIndex >= 1 &&
        pOwner->m_nTypeIndex <= static_cast<int>(pOwner->m_Types.size()))
        patterns = ToQString(pOwner->m_Types[static_cast<std::size_t>(pOwner->m_nTypeIndex - 1)].second);
    proxy.m_Patterns = PatternsOf(patterns);
    proxy.Refilter();
}

void CShellFileDialog::SImpl::ApplyColumns()
{
    QHeaderView* header = pView->header();
    std::vector<SPropertyKey> columns = pOwner->m_Columns;
    if (columns.empty() || pOwner->m_bClassic)
        columns = {filedialog::NameKey(), filedialog::SizeKey(), filedialog::TypeKey(), filedialog::DateModifiedKey()};
    for (int c = 0; c < kColCount; ++c)
        header->setSectionHidden(c, true);
    int visual = 0;
    for (const SPropertyKey& key : columns) {
        const int column = ColumnOfKey(key);
        if (column < 0 || (pOwner->m_bClassic && column >= kColFileId) || !header->isSectionHidden(column))
            continue;
        header->setSectionHidden(column, false);
        header->moveSection(header->visualIndex(column), visual++);
    }
}

void CShellFileDialog::SImpl::Navigate(const QString& target, bool notify)
{
    QString folder = target;
    pOwner->m_strFolder = FromQString(target);
    std::vector<std::u16string> libraryFolders;
    if (target.endsWith(LibraryExtension(), Qt::CaseInsensitive)) {
        // A library shows the files of every folder it lists that exists now.
        folder.clear();
        if (pOwner->m_LibraryResolver)
            for (const std::u16string& candidate : pOwner->m_LibraryResolver(pOwner->m_strFolder))
                if (QFileInfo(ToQString(candidate)).isDir())
                    libraryFolders.push_back(candidate);
        if (!libraryFolders.empty())
            folder = ToQString(libraryFolders.front());
    }
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder.clear();
    strViewFolder = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    pFolderEdit->setText(target);
    const bool wasLibrary = proxy.ShowsLibrary();
    if (!libraryFolders.empty()) {
        FillLibrary(libraryFolders);
        if (!wasLibrary)
            proxy.setSourceModel(&library);
        proxy.Refilter();
        pView->setRootIndex(QModelIndex());
        strLoaded = strViewFolder;   // read at once
    } else {
        if (wasLibrary)
            proxy.setSourceModel(&fs);
        proxy.m_strRoot = strViewFolder;
        if (!strViewFolder.isEmpty()) {
            const QModelIndex source = fs.setRootPath(strViewFolder);
            proxy.Refilter();
            pView->setRootIndex(proxy.mapFromSource(source));
        } else {
            proxy.m_strRoot = QStringLiteral("//none");
            proxy.Refilter();
            pView->setRootIndex(proxy.mapFromSource(fs.index(QStringLiteral("/"))));
        }
    }
    if (wasLibrary != proxy.ShowsLibrary())
        ApplyColumns();
    if (notify && pOwner->m_pEvents)
        pOwner->m_pEvents->OnFolderChange(*pOwner);
}

void CShellFileDialog::SImpl::FillLibrary(const std::vector<std::u16string>& folders)
{
    library.clear();
    library.setColumnCount(kColCount);
    QStringList headings;
    for (int c = 0; c < kColCount; ++c)
        headings << fs.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    library.setHorizontalHeaderLabels(headings);
    const QLocale locale;
    CFileColumnSource* pSource = pOwner->m_bClassic ? nullptr : pOwner->m_pColumnSource;
    for (const std::u16string& folder : folders) {
        const QFileInfoList entries =
            QDir(ToQString(folder)).entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
        for (const QFileInfo& info : entries) {
            QList<QStandardItem*> row;
            auto* name = new QStandardItem(info.fileName());
            name->setData(info.absoluteFilePath(), kPathRole);
            name->setData(info.isDir(), kFolderRole);
            name->setData(info.isDir() ? qint64(0) : info.size(), kSizeRole);
            name->setData(info.lastModified(), kTimeRole);
            row << name;
            row << new QStandardItem(info.isDir() ? QString() : locale.formattedDataSize(info.size()));
            row << new QStandardItem(info.isDir() ? QStringLiteral("Folder")
                                                  : info.suffix().toUpper() + QStringLiteral(" File"));
            row << new QStandardItem(locale.toString(info.lastModified(), QLocale::ShortFormat));
            const std::u16string path = FromQString(info.absoluteFilePath());
            row << new QStandardItem(pSource && !info.isDir() ? ToQString(pSource->GetAttributeText(path, 0)) : QString());
            row << new QStandardItem(pSource && !info.isDir() ? ToQString(pSource->GetAttributeText(path, 3)) : QString());
            for (QStandardItem* item : row)
                item->setEditable(false);
            library.appendRow(row);
        }
    }
}

QStringList CShellFileDialog::SImpl::SelectedFiles() const
{
    QStringList files;
    QModelIndexList rows = pView->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : rows) {
        const QModelIndex source = proxy.mapToSource(row);
        if (!proxy.IsFolder(source))
            files << proxy.PathOf(source);
    }
    return files;
}

QString CShellFileDialog::SImpl::Resolve(const QString& name) const
{
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    return QDir::cleanPath(QDir(strViewFolder.isEmpty() ? QDir::currentPath() : strViewFolder).filePath(name));
}

QString CShellFileDialog::SImpl::CompletedName(const QString& name) const
{
    if (pOwner->m_bOpen || pOwner->m_strDefaultExtension.empty() || name.isEmpty())
        return name;
    if (!QFileInfo(name).suffix().isEmpty() || QFileInfo(name).fileName().contains(u'.'))
        return name;
    return name + u'.' + ToQString(pOwner->m_strDefaultExtension);
}

bool CShellFileDialog::SImpl::TryOk()
{
    const QString typed = pNameEdit->text().trimmed();
    QStringList selected = SelectedFiles();
    const bool several = (pOwner->m_dwOptions & FOS_ALLOWMULTISELECT) != 0 && selected.size() > 1 &&
                         typed.startsWith(u'"');
    if (!several) {
        if (typed.isEmpty())
            return false;
        if (HasWildcard(typed)) {
            strOverride = typed;
            ApplyPatterns();
            return false;
        }
        const QString path = Resolve(typed);
        if (QFileInfo(path).isDir()) {
            pNameEdit->clear();
            Navigate(path, true);
            return false;
        }
        pNameEdit->setText(CompletedName(typed));
    }
    auto check = [this](const QString& path) {
        const DWORD options = pOwner->m_dwOptions;
        const QFileInfo info(path);
        if (((options & FOS_PATHMUSTEXIST) != 0 || (options & FOS_FILEMUSTEXIST) != 0) && !info.dir().exists()) {
            MessageBox(nullptr, FromQString(QStringLiteral("The folder of %1 does not exist.").arg(path)),
                       FromQString(dialog.windowTitle()), MB_OK | MB_ICONWARNING);
            return false;
        }
        if ((options & FOS_FILEMUSTEXIST) != 0 && !info.isFile()) {
            MessageBox(nullptr, FromQString(QStringLiteral("%1\nThe file was not found.").arg(path)),
                       FromQString(dialog.windowTitle()), MB_OK | MB_ICONWARNING);
            return false;
        }
        return true;
    };
    if (several) {
        for (const QString& file : selected)
            if (!check(file))
                return false;
    } else if (!check(Resolve(pNameEdit->text().trimmed()))) {
        return false;
    }
    if (pOwner->m_pEvents && !pOwner->m_pEvents->OnFileOk(*pOwner))
        return false;
    // The name the call-back left is the name returned.
    if (!several)
        selected = QStringList{Resolve(pNameEdit->text().trimmed())};
    if (!pOwner->m_bOpen && (pOwner->m_dwOptions & FOS_OVERWRITEPROMPT) != 0 && QFileInfo(selected.front()).exists()) {
        const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(selected.front());
        if (MessageBox(nullptr, FromQString(question), FromQString(dialog.windowTitle()), MB_YESNO | MB_ICONWARNING) !=
            IDYES)
            return false;
    }
    pOwner->m_Results.clear();
    for (const QString& file : selected)
        pOwner->m_Results.push_back(FromQString(file));
    bAccepted = true;
    dialog.accept();
    return true;
}

// ---- keys ------------------------------------------------------------------

namespace filedialog {
SPropertyKey NameKey() { return {std::u16string(kOwnFormat), 10}; }
SPropertyKey SizeKey() { return {std::u16string(kOwnFormat), 12}; }
SPropertyKey TypeKey() { return {std::u16string(kOwnFormat), 4}; }
SPropertyKey DateModifiedKey() { return {std::u16string(kOwnFormat), 14}; }
SPropertyKey FileIdKey() { return {std::u16string(u"{3BA5D24E-A8A5-4D08-9C1F-ED8E3523F1B2}"), 9}; }
SPropertyKey StatusKey() { return {std::u16string(u"{D73652B0-49BC-4CD1-99BE-8334B872A8C6}"), 3}; }

bool KeyFromName(std::u16string_view name, SPropertyKey& key)
{
    if (name == u"System.ItemNameDisplay")
        key = NameKey();
    else if (name == u"System.DateModified")
        key = DateModifiedKey();
    else if (name == u"System.Size")
        key = SizeKey();
    else if (name == u"System.ItemTypeText")
        key = TypeKey();
    else if (name == u"Zovanta.Plexora.FileID")
        key = FileIdKey();
    else if (name == u"Zovanta.Plexora.Status")
        key = StatusKey();
    else
        return false;
    return true;
}

} // namespace filedialog

// ---- call-backs ---------------------------------------------------------------

CFileDialogEvents::~CFileDialogEvents() = default;
bool CFileDialogEvents::OnFileOk(CShellFileDialog&) { return true; }
void CFileDialogEvents::OnFolderChange(CShellFileDialog&) {}
void CFileDialogEvents::OnTypeChange(CShellFileDialog&) {}
CFileItemFilter::~CFileItemFilter() = default;
CFileColumnSource::~CFileColumnSource() = default;

// ---- the dialog -------------------------------------------------------------------

CShellFileDialog::CShellFileDialog(bool bOpen) : m_bOpen(bOpen) {}

CShellFileDialog::~CShellFileDialog() = default;

void CShellFileDialog::SetFileTypes(const std::vector<std::pair<std::u16string, std::u16string>>& types)
{
    m_Types = types;
    m_nTypeIndex = m_Types.empty() ? 0 : 1;
}

void CShellFileDialog::SetFileTypeIndex(int index)
{
    if (index < 1 || index > static_cast<int>(m_Types.size()))
        return;
    m_nTypeIndex = index;
    if (m_pImpl) {
        const QSignalBlocker block(m_pImpl->pTypes);
        m_pImpl->pTypes->setCurrentIndex(index - 1);
        m_pImpl->strOverride.clear();
        m_pImpl->ApplyPatterns();
    }
}

void CShellFileDialog::SetFileName(const std::u16string& name)
{
    m_strFileName = name;
    if (m_pImpl)
        m_pImpl->pNameEdit->setText(ToQString(name));
}

std::u16string CShellFileDialog::GetFileName() const
{
    return m_pImpl ? FromQString(m_pImpl->pNameEdit->text()) : m_strFileName;
}

void CShellFileDialog::SetFolder(const std::u16string& folder)
{
    m_strFolder = folder;
    if (m_pImpl)
        m_pImpl->Navigate(ToQString(folder), true);
}

std::u16string CShellFileDialog::GetFolder() const
{
    return m_strFolder;
}

void CShellFileDialog::AddPlace(const std::u16string& path, const std::u16string& displayName, bool bTop)
{
    m_Places.emplace_back(path, displayName);
    m_PlaceTop.push_back(bTop);
}

void CShellFileDialog::SetColumns(const std::vector<SPropertyKey>& columns)
{
    m_Columns.clear();
    for (const SPropertyKey& key : columns)
        if (ColumnOfKey(key) >= 0)
            m_Columns.push_back(key);
    if (m_pImpl)
        m_pImpl->ApplyColumns();
}

std::vector<SPropertyKey> CShellFileDialog::GetColumns() const
{
    if (!m_pImpl)
        return m_Columns;
    std::vector<SPropertyKey> columns;
    const QHeaderView* header = m_pImpl->pView->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!header->isSectionHidden(column))
            columns.push_back(KeyOfColumn(column));
    }
    return columns;
}

std::u16string CShellFileDialog::GetCurrentSelection() const
{
    if (!m_pImpl) {
        if (m_strFileName.empty())
            return std::u16string();
        std::u16string path = m_strFolder;
        if (!path.empty() && path.back() != u'/')
            path += u"/";
        return path + m_strFileName;
    }
    const QString typed = m_pImpl->pNameEdit->text().trimmed();
    if (!typed.isEmpty() && !typed.startsWith(u'"'))
        return FromQString(m_pImpl->Resolve(m_pImpl->CompletedName(typed)));
    const QStringList files = m_pImpl->SelectedFiles();
    return files.isEmpty() ? std::u16string() : FromQString(files.front());
}

void CShellFileDialog::PostOk()
{
    if (!m_pImpl)
        return;
    SImpl* impl = m_pImpl.get();
    QTimer::singleShot(0, &impl->dialog, [impl] { impl->TryOk(); });
}

INT_PTR CShellFileDialog::DoModal(CWnd* pParent)
{
    using namespace platform;
    EnsureWindowSystem();
    m_Results.clear();
    m_pImpl = std::make_unique<SImpl>(this);
    SImpl& impl = *m_pImpl;
    const HWND owner = pParent ? pParent->GetSafeHwnd() : nullptr;
    QWidget* parent = IsLive(owner) && owner->widget ? owner->widget->window() : nullptr;
    impl.Build(parent);
    impl.dialog.setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    QObject::connect(&impl.dialog, &QDialog::finished, &loop, [&loop](int) { loop.exit(0); });
    EnterModal();
    impl.dialog.show();
    impl.Navigate(ToQString(m_strFolder), true);
    if (!g_fileDialogActions.empty()) {
        auto action = std::move(g_fileDialogActions.front());
        g_fileDialogActions.pop_front();
        QTimer::singleShot(0, &impl.dialog, [this, action = std::move(action)] {
            action(*this);
            // An action that left the dialog open (a failed test) cancels it.
            if (m_pImpl && m_pImpl->dialog.isVisible() && !m_pImpl->bAccepted)
                m_pImpl->dialog.reject();
        });
    }
    if (impl.dialog.isVisible())
        ExecLoop(loop);
    LeaveModal();
    impl.dialog.hide();
    const bool accepted = impl.bAccepted;
    m_strFileName = FromQString(impl.pNameEdit->text());
    m_pImpl.reset();
    return accepted ? IDOK : IDCANCEL;
}

void CShellFileDialog::WaitForFolder()
{
    if (!m_pImpl || m_pImpl->strViewFolder.isEmpty())
        return;
    SImpl& impl = *m_pImpl;
    QEventLoop wait;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &wait, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (impl.strLoaded == impl.strViewFolder)
            wait.quit();
    });
    guard.start(10000);
    poll.start(10);
    if (impl.strLoaded != impl.strViewFolder)
        wait.exec();
    QCoreApplication::processEvents();
    impl.proxy.sort(impl.pView->header()->sortIndicatorSection(), impl.pView->header()->sortIndicatorOrder());
}

std::vector<std::u16string> CShellFileDialog::GetListedNames()
{
    std::vector<std::u16string> names;
    if (!m_pImpl)
        return names;
    const QModelIndex root = m_pImpl->pView->rootIndex();
    for (int row = 0; row < m_pImpl->proxy.rowCount(root); ++row)
        names.push_back(FromQString(m_pImpl->proxy.index(row, 0, root).data().toString()));
    return names;
}

bool CShellFileDialog::SelectNames(const std::vector<std::u16string>& names)
{
    if (!m_pImpl)
        return false;
    SImpl& impl = *m_pImpl;
    const QModelIndex root = impl.pView->rootIndex();
    QItemSelection selection;
    std::size_t found = 0;
    for (const std::u16string& name : names)
        for (int row = 0; row < impl.proxy.rowCount(root); ++row) {
            const QModelIndex index = impl.proxy.index(row, 0, root);
            if (index.data().toString() == ToQString(name)) {
                selection.select(index, index.siblingAtColumn(kColCount - 1));
                ++found;
            }
        }
    impl.pView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return found == names.size();
}

bool CShellFileDialog::PressOk()
{
    return m_pImpl && m_pImpl->TryOk();
}

void CShellFileDialog::PressCancel()
{
    if (m_pImpl)
        m_pImpl->dialog.reject();
}

bool CShellFileDialog::SaveScreenshot(std::u16string_view path)
{
    if (!m_pImpl)
        return false;
    const QPixmap picture = m_pImpl->dialog.grab();
    return !picture.isNull() && picture.save(ToQString(path), "PNG");
}

// ---- the classic form ------------------------------------------------------------

CFileDialog::CFileDialog(bool bOpen, const std::u16string& defaultExtension, const std::u16string& fileName, DWORD flags,
                         const std::u16string& filter, CWnd* pParent)
    : CShellFileDialog(bOpen), m_dwFlags(flags), m_pParent(pParent)
{
    m_bClassic = true;
    SetDefaultExtension(defaultExtension);
    SetFileName(fileName);
    const QStringList parts = ToQString(filter).split(u'|');
    if (parts.size() >= 2)
        SetFileTypes({{FromQString(parts[0].trimmed()), FromQString(parts[1].trimmed())}});
    DWORD options = 0;
    if ((flags & OFN_ALLOWMULTISELECT) != 0)
        options |= FOS_ALLOWMULTISELECT;
    if ((flags & OFN_FILEMUSTEXIST) != 0)
        options |= FOS_FILEMUSTEXIST;
    if ((flags & OFN_PATHMUSTEXIST) != 0)
        options |= FOS_PATHMUSTEXIST;
    if ((flags & OFN_OVERWRITEPROMPT) != 0)
        options |= FOS_OVERWRITEPROMPT;
    SetOptions(options);
}

INT_PTR CFileDialog::DoModal()
{
    return CShellFileDialog::DoModal(m_pParent);
}

std::u16string CFileDialog::GetPathName() const
{
    return GetResults().empty() ? std::u16string() : GetResults().front();
}

bool IsVistaOrLater()
{
    return !g_bClassicForTest;
}

namespace platform::test {
void UseClassicFileDialogs(bool on)
{
    g_bClassicForTest = on;
}
void OnNextFileDialog(std::function<void(CShellFileDialog&)> action)
{
    g_fileDialogActions.push_back(std::move(action));
}
int PendingFileDialogActions()
{
    return static_cast<int>(g_fileDialogActions.size());
}
} // namespace platform::test
