/*
 * Puts a spreadsheet-like grid control on top of a Qt table view. The grid object owns the cells,
 * column widths and focus cell; a Qt model reads them on demand and a delegate paints and edits
 * them, so the view keeps no copy of the text. Fixed rows and columns are left out of the model
 * and shown as headers, so model coordinates are grid coordinates minus the fixed counts. Edits
 * and focus moves made by the user travel from the view back into the grid, which stores them and
 * notifies the parent window. Changes made by the program go the other way, and structural ones
 * have to be bracketed by the model's begin and end calls. The view can be absent before creation
 * and after destruction, and the cells stay usable then.
 */
#include "platform/ui/GridCtrl.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

#include "platform/ui/Gdi.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WinImpl.h"

using platform::FromQString;
using platform::ToQString;

// ---- cells ------------------------------------------------------------------------

CGridCellBase::~CGridCellBase() = default;

// Copies the base fields alone. What a derived cell adds, such as a check mark or a list of
// options, does not travel with it, and neither does the kind of the cell.
void CGridCellBase::CopyProperties(const CGridCellBase& other)
{
    m_strText = other.m_strText;
    m_nFormat = other.m_nFormat;
    m_nState = other.m_nState;
    m_crBack = other.m_crBack;
    m_crText = other.m_crText;
    m_nTextLimit = other.m_nTextLimit;
    m_lParam = other.m_lParam;
}

// The base cell accepts every text. The grid asks after an edit, through CGridCtrl::ValidateEdit,
// when the new text is already in the cell.
bool CGridCellBase::ValidateEdit(const std::u16string& /*strText*/)
{
    return true;
}

// Asked by GridDelegate::eventFilter for each character typed into a line editor; a false answer
// drops the key press before the editor sees it.
bool CGridCellBase::IsValidChar(UINT /*nChar*/) const
{
    return true;
}

// ---- the window side ------------------------------------------------------------------

namespace {

// Translates DT_ flags to a Qt alignment. DT_LEFT and DT_TOP are zero and cannot be tested, so
// left is what remains when neither centre nor right is set. Centre wins if both are given. For
// example 0x5 (DT_CENTER and DT_VCENTER) gives AlignHCenter with AlignVCenter, and 0x8 alone gives
// left and bottom.
Qt::Alignment AlignmentOf(UINT nFormat)
{
    Qt::Alignment align = Qt::AlignLeft;
    if (nFormat & DT_CENTER)
        align = Qt::AlignHCenter;
    else if (nFormat & DT_RIGHT)
        align = Qt::AlignRight;
    if (nFormat & DT_VCENTER)
        align |= Qt::AlignVCenter;
    else if (nFormat & DT_BOTTOM)
        align |= Qt::AlignBottom;
    else
        align |= Qt::AlignVCenter;   // cells of one line sit in the middle
    return align;
}

} // namespace

// The grid's Qt side (the control's implementation holds its view, so not in
// an unnamed namespace).
namespace gridctrl {

// The model holds no data of its own: each question is answered from the grid at that moment. The
// grid must therefore outlive the model's use by the view, which is why the grid detaches the
// model before it goes away. The begin and end functions are made public here because the grid
// itself changes the rows and columns and has to announce it.
class GridModel : public QAbstractTableModel {
public:
    GridModel(CGridCtrl* pGrid, QObject* parent) : QAbstractTableModel(parent), m_pGrid(pGrid) {}

    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

    // A table has no child items, so a valid parent has no rows. With 5 grid rows of which 1 is
    // fixed the model has 4, and model row 0 is grid row 1.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : std::max(0, m_pGrid->GetRowCount() - m_pGrid->GetFixedRowCount());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : std::max(0, m_pGrid->GetColumnCount() - m_pGrid->GetFixedColumnCount());
    }
    // Adds the fixed counts to get from the model to the grid. The pointer belongs to the grid and
    // may be null, so callers test it.
    CGridCellBase* CellOf(const QModelIndex& index) const
    {
        if (!index.isValid())
            return nullptr;
        return m_pGrid->GetCell(index.row() + m_pGrid->GetFixedRowCount(),
                                index.column() + m_pGrid->GetFixedColumnCount());
    }
    CCellID CellIdOf(const QModelIndex& index) const
    {
        if (!index.isValid())
            return {};
        return {index.row() + m_pGrid->GetFixedRowCount(), index.column() + m_pGrid->GetFixedColumnCount()};
    }
    // The reverse of CellIdOf. A fixed cell gives a negative row or column here, for which Qt's
    // index() returns an invalid index.
    QModelIndex IndexOf(int nRow, int nCol) const
    {
        return index(nRow - m_pGrid->GetFixedRowCount(), nCol - m_pGrid->GetFixedColumnCount());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const CGridCellBase* pCell = CellOf(index);
        if (!pCell)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return ToQString(pCell->GetText());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(AlignmentOf(pCell->GetFormat()));
        default:
            return {};
        }
    }
    // Headings are read from grid row 0 and grid column 0. The section number counts from the
    // first cell that is not fixed, so with 2 fixed columns horizontal section 0 takes its text
    // from grid column 2.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        const CGridCellBase* pCell = nullptr;
        if (orientation == Qt::Horizontal && m_pGrid->GetFixedRowCount() > 0)
            pCell = m_pGrid->GetCell(0, section + m_pGrid->GetFixedColumnCount());
        else if (orientation == Qt::Vertical && m_pGrid->GetFixedColumnCount() > 0)
            pCell = m_pGrid->GetCell(section + m_pGrid->GetFixedRowCount(), 0);
        if (!pCell)
            return {};
        if (role == Qt::DisplayRole)
            return ToQString(pCell->GetText());
        if (role == Qt::TextAlignmentRole) {
            Qt::Alignment align = AlignmentOf(pCell->GetFormat());
            // The header wraps its text only if the alignment carries the wrap flag. Relayout
            // measures the headings as wrapped text to find the header's height.
            if (pCell->GetFormat() & DT_WORDBREAK)
                align |= Qt::Alignment(Qt::TextWordWrap);
            return QVariant::fromValue(align);
        }
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const CGridCellBase* pCell = CellOf(index);
        if (!pCell)
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // Check cells are never marked editable, since the delegate toggles them in place and a
        // text editor must not open over them. EditCell relies on the same flag, so this is the
        // one place that decides whether an editor may open.
        if (m_pGrid->IsEditable() && !pCell->IsReadOnly() && pCell->GetKind() != CGridCellBase::EKind::Check)
            f |= Qt::ItemIsEditable;
        return f;
    }
    // The end of an edit: GridDelegate::setModelData calls this with the editor's text. The model
    // emits nothing itself, because EndEditCell redraws the cell and dataChanged is sent from
    // there.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        const CCellID cell = CellIdOf(index);
        if (role != Qt::EditRole || !m_pGrid->IsValid(cell))
            return false;
        const std::u16string strText = FromQString(value.toString());
        platform::Guarded([&] { m_pGrid->EndEditCell(cell.row, cell.col, strText); });
        return true;
    }
    // For structure that has already changed. A reset makes the view forget its current index and
    // open editors, so the caller has to follow it with SyncCurrent.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Announces the whole table and both headers. The tests for an empty table are needed because
    // the last index would otherwise be built from row or column -1.
    void ChangedAll()
    {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }

private:
    CGridCtrl* m_pGrid;
};

class GridView;

// Paints the cells, opens their editors and handles the check boxes. It asks the model for the
// cell behind an index each time and keeps no cell pointers, as the grid may replace or delete
// cells between two events.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(CGridCtrl* pGrid, GridModel* pModel, QObject* parent)
        : QStyledItemDelegate(parent), m_pGrid(pGrid), m_pModel(pModel)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void Toggle(const QModelIndex& index) const;

    CGridCtrl* m_pGrid;
    GridModel* m_pModel;
};

// The table view with its model and delegate. It keeps Qt's current index and the grid's focus
// cell in step in both directions: SyncCurrent pushes the grid's focus into the view,
// OnCurrentChanged reports a move by the user to the grid.
class GridView : public QTableView {
public:
    GridView(CGridCtrl* pGrid, QWidget* parent) : QTableView(parent), m_pGrid(pGrid)
    {
        // The view is the parent of the model and the delegate, so both are deleted with it.
        m_pModel = new GridModel(pGrid, this);
        setModel(m_pModel);
        setItemDelegate(new GridDelegate(pGrid, m_pModel, this));
        // Qt's selection is not used. The frame around a cell is drawn by the delegate from the
        // grid's focus cell and the GVIS_SELECTED state.
        setSelectionMode(QAbstractItemView::NoSelection);
        // Tab is handled in eventFilter, which knows the first selectable column and lets the key
        // go at either end of the grid.
        setTabKeyNavigation(false);
        setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                        QAbstractItemView::AnyKeyPressed);
        setSortingEnabled(false);
        setDragEnabled(false);
        setWordWrap(false);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setSectionsMovable(false);
        horizontalHeader()->setSectionsClickable(false);
        horizontalHeader()->setHighlightSections(false);
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setSectionsMovable(false);
        verticalHeader()->setSectionsClickable(false);
        verticalHeader()->setHighlightSections(false);
        setCornerButtonEnabled(false);
        // The corner button covers the place of grid cell (0, 0), which neither header can show.
        // The filter lets PaintCorner draw that cell there.
        if (auto* pCorner = findChild<QAbstractButton*>())
            pCorner->installEventFilter(this);
        // Has to come after setModel, which gives the view a new selection model; a connection
        // made earlier would watch the old one.
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& current, const QModelIndex&) { OnCurrentChanged(current); });
    }

    GridModel* Model() const { return m_pModel; }
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    // Above zero while the program moves the current index, so that OnCurrentChanged does not
    // report it as a user's move. A counter rather than a flag lets such sections nest.
    int m_nProgrammatic = 0;

    // Header sizes from the grid's fixed cells and column widths.
    void Relayout()
    {
        const QFontMetrics fm(font());
        const int nLine = fm.height();
        // The height of a row is one line of text and 6 pixels: with a line of 15 pixels, 21.
        verticalHeader()->setDefaultSectionSize(nLine + 6);
        verticalHeader()->setMinimumSectionSize(nLine / 2);
        horizontalHeader()->setMinimumSectionSize(4);
        const int nFixedCols = m_pGrid->GetFixedColumnCount();
        // The vertical header stands for the fixed columns and takes its width from grid column 0.
        // Qt's header needs some width, hence at least 4 pixels.
        if (nFixedCols > 0) {
            verticalHeader()->setVisible(true);
            verticalHeader()->setFixedWidth(std::max(4, m_pGrid->GetColumnWidth(0)));
        } else {
            verticalHeader()->setVisible(false);
        }
        int nLines = 1;
        for (int c = nFixedCols; c < m_pGrid->GetColumnCount(); ++c) {
            const int nWidth = m_pGrid->GetColumnWidth(c);
            setColumnWidth(c - nFixedCols, nWidth);
            if (m_pGrid->GetFixedRowCount() > 0) {
                const QString text = ToQString(m_pGrid->GetItemText(0, c));
                // Measures the heading in the column's width less 6 pixels of margin; the height
                // of 10000 leaves it room to wrap as often as it needs. The width is kept at 1 or
                // more for very narrow columns.
                const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, nWidth - 6), 10000),
                                                Qt::TextWordWrap | Qt::AlignHCenter, text);
                // Rounds up to whole lines: a heading 31 pixels high with lines of 15 gives (31 +
                // 14) / 15 = 3. The tallest heading decides, and the header below becomes 3 * 15 +
                // 6 = 51 pixels high.
                nLines = std::max(nLines, (r.height() + nLine - 1) / nLine);
            }
        }
        horizontalHeader()->setVisible(m_pGrid->GetFixedRowCount() > 0);
        horizontalHeader()->setFixedHeight(nLines * nLine + 6);
    }

    // Makes the view follow the grid's focus cell, with no current cell if the focus is not valid.
    // The parent hears nothing of it, since the raised counter silences OnCurrentChanged. Call it
    // after each reset, insertion or removal of rows, because these can move or drop Qt's current
    // index.
    void SyncCurrent()
    {
        const CCellID focus = m_pGrid->GetFocusCell();
        ++m_nProgrammatic;
        const QModelIndex index = m_pGrid->IsValid(focus) ? m_pModel->IndexOf(focus.row, focus.col) : QModelIndex();
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        --m_nProgrammatic;
        viewport()->update();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Returning true keeps the button from painting itself over the cell's text afterwards.
        if (event->type() == QEvent::Paint && object != this && qobject_cast<QAbstractButton*>(object)) {
            PaintCorner(static_cast<QWidget*>(object));
            return true;
        }
        // Tab moves between the data cells, before a dialog sees the key
        // (this filter runs ahead of the window layer's); after the last
        // (before the first) cell it is left to the dialog, which moves the
        // focus on.
        if (object == this && event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Qt reports Shift+Tab as Backtab on most platforms, but Tab with the shift modifier
            // is taken as backward too. Ctrl+Tab is left to others.
            if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                !(k->modifiers() & Qt::ControlModifier)) {
                const bool bBackward = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
                bool bMoved = false;
                platform::Guarded([&] { bMoved = MoveByTab(bBackward); });
                if (bMoved)
                    return true;
            }
        }
        return QTableView::eventFilter(object, event);
    }


    // Decides where the keyboard leads. Tab steps follow the grid's own order; the other moves are
    // worked out by Qt and then refused if they end left of the first selectable column, in which
    // case the current cell stays.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action == MoveNext || action == MovePrevious) {
            // An editor closed by Tab: the next cell in Tab order, or stay.
            const CCellID from = m_pModel->CellIdOf(currentIndex());
            const CCellID next = NextTab(from, action == MovePrevious);
            return next.IsValid() ? m_pModel->IndexOf(next.row, next.col) : currentIndex();
        }
        const QModelIndex index = QTableView::moveCursor(action, modifiers);
        const CCellID cell = m_pModel->CellIdOf(index);
        if (cell.IsValid() && cell.col < m_pGrid->GetFirstSelectableColumn())
            return currentIndex();
        return index;
    }

    void focusInEvent(QFocusEvent* event) override
    {
        // The frame of the focus cell depends on whether the view has the focus, so gaining or
        // losing it needs a repaint.
        QTableView::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QTableView::focusOutEvent(event);
        viewport()->update();
    }

private:
    CCellID NextTab(const CCellID& from, bool bBackward) const;

    // Starts from the grid's focus cell. False means there is no further cell in that direction,
    // and eventFilter then passes the key on.
    bool MoveByTab(bool bBackward)
    {
        const CCellID next = NextTab(m_pGrid->GetFocusCell(), bBackward);
        if (!next.IsValid())
            return false;
        // The programmatic counter is left alone on purpose, so OnCurrentChanged runs and the
        // parent is notified as for a mouse click.
        setCurrentIndex(m_pModel->IndexOf(next.row, next.col));   // as the user moved it
        return true;
    }

    // An invalid index, as after the current cell is cleared, is dropped here and leaves the
    // grid's focus cell as it was.
    void OnCurrentChanged(const QModelIndex& current)
    {
        if (m_nProgrammatic > 0)
            return;
        const CCellID cell = m_pModel->CellIdOf(current);
        if (!m_pGrid->IsValid(cell))
            return;
        platform::Guarded([&] { m_pGrid->OnFocusCellMoved(cell.row, cell.col); });
    }

    // Draws the button face, a grey line along the right and bottom edges and the text of cell (0,
    // 0). In an empty grid there is no such cell and the face alone is drawn.
    void PaintCorner(QWidget* pCorner)
    {
        QPainter painter(pCorner);
        const QRect r = pCorner->rect();
        painter.fillRect(r, platform::ToQColor(CGridCtrl::GetButtonFaceColour()));
        painter.setPen(QColor(160, 160, 160));
        painter.drawLine(r.topRight(), r.bottomRight());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        const CGridCellBase* pCell = m_pGrid->GetCell(0, 0);
        if (!pCell)
            return;
        const COLORREF crText = pCell->GetTextClr();
        painter.setPen(crText == GRID_CLR_DEFAULT ? QColor(Qt::black) : platform::ToQColor(crText));
        painter.setFont(font());
        painter.drawText(r, static_cast<int>(AlignmentOf(pCell->GetFormat())), ToQString(pCell->GetText()));
    }

    CGridCtrl* m_pGrid;
    GridModel* m_pModel;
};

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CGridCellBase* pCell = m_pModel->CellOf(index);
    if (!pCell)
        return;
    const QRect r = option.rect;
    // GRID_CLR_DEFAULT marks a cell without a colour of its own, so a change of the grid's default
    // shows in these cells without touching them.
    const COLORREF crBack = pCell->GetBackClr() == GRID_CLR_DEFAULT ? m_pGrid->GetDefaultBkColour() : pCell->GetBackClr();
    painter->fillRect(r, platform::ToQColor(crBack));
    const COLORREF crText = pCell->GetTextClr();
    painter->setPen(crText == GRID_CLR_DEFAULT ? QColor(Qt::black) : platform::ToQColor(crText));
    QRect textRect = r.adjusted(3, 0, -3, 0);
    if (pCell->GetKind() == CGridCellBase::EKind::Check) {
        QStyleOptionButton box;
        // The box is at most 13 pixels and leaves 2 pixels above and below in a low row. A row of
        // 21 pixels gives a box of 13, 4 pixels from the top; a row of 15 gives 11, 2 pixels from
        // the top.
        const int nSize = std::min(r.height() - 4, 13);
        box.rect = QRect(r.left() + 3, r.top() + (r.height() - nSize) / 2, nSize, nSize);
        box.state = QStyle::State_Enabled |
                    (static_cast<const CGridCellCheck*>(pCell)->GetCheck() ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter);
        // Text starts after the box. With a box of 13 its right edge is at offset 15, so the text
        // begins 19 pixels into the cell.
        textRect.setLeft(box.rect.right() + 4);
    }
    painter->setFont(option.font);
    painter->drawText(textRect, static_cast<int>(AlignmentOf(pCell->GetFormat())), ToQString(pCell->GetText()));
    // The focus cell is framed while the grid has the focus or the cell is
    // marked selected.
    const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget);
    const CCellID cell = m_pModel->CellIdOf(index);
    const bool bFocus = cell == m_pGrid->GetFocusCell() && pView && pView->hasFocus();
    if (bFocus || (pCell->GetState() & GVIS_SELECTED)) {
        painter->setPen(QPen(Qt::black, 2));
        painter->setBrush(Qt::NoBrush);
        // The pen is 2 pixels wide and covers one pixel on each side of its line, so the rectangle
        // is drawn one pixel inside to keep the frame within the cell.
        painter->drawRect(r.adjusted(1, 1, -1, -1));
    }
}

// A combo cell gets an editable list, so a text that is not among its options can be typed as
// well; every other kind gets a line editor. The kind decides the cast, so a cell that reports
// Combo must be a CGridCellCombo.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CGridCellBase* pCell = m_pModel->CellOf(index);
    if (!pCell)
        return nullptr;
    if (pCell->GetKind() == CGridCellBase::EKind::Combo) {
        auto* pCombo = new QComboBox(parent);
        pCombo->setEditable(true);
        for (const auto& option : static_cast<const CGridCellCombo*>(pCell)->GetOptions())
            pCombo->addItem(ToQString(option));
        pCombo->setFont(option.font);
        return pCombo;
    }
    auto* pEdit = new QLineEdit(parent);
    pEdit->setFrame(false);
    pEdit->setFont(option.font);
    pEdit->setAlignment(AlignmentOf(pCell->GetFormat()));
    // A limit of 0 means none, and the editor then keeps Qt's own maximum.
    if (pCell->GetTextLimit() > 0)
        pEdit->setMaxLength(pCell->GetTextLimit());
    // The event filter receives just the editor, not the index, so the position is stored on the
    // editor. These are model coordinates, without the fixed rows and columns.
    pEdit->setProperty("haldenRow", index.row());
    pEdit->setProperty("haldenCol", index.column());
    pEdit->installEventFilter(const_cast<GridDelegate*>(this));
    return pEdit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* pCombo = qobject_cast<QComboBox*>(editor))
        pCombo->setEditText(text);
    else if (auto* pEdit = qobject_cast<QLineEdit*>(editor))
        pEdit->setText(text);
}

// Hands the text to GridModel::setData, which brings it into the grid through EndEditCell.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* pCombo = qobject_cast<QComboBox*>(editor))
        model->setData(index, pCombo->currentText(), Qt::EditRole);
    else if (auto* pEdit = qobject_cast<QLineEdit*>(editor))
        model->setData(index, pEdit->text(), Qt::EditRole);
}

// Changes the check mark directly in the cell. This does not pass through EndEditCell, so neither
// ValidateEdit nor OnEndEditCell is called for it. A grid or cell that is read-only keeps its
// mark.
void GridDelegate::Toggle(const QModelIndex& index) const
{
    auto* pCell = m_pModel->CellOf(index);
    if (!pCell || pCell->GetKind() != CGridCellBase::EKind::Check || !m_pGrid->IsEditable() || pCell->IsReadOnly())
        return;
    auto* pCheck = static_cast<CGridCellCheck*>(pCell);
    pCheck->SetCheck(!pCheck->GetCheck());
    const CCellID cell = m_pModel->CellIdOf(index);
    m_pGrid->RedrawCell(cell.row, cell.col);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const CGridCellBase* pCell = m_pModel->CellOf(index);
    if (pCell && pCell->GetKind() == CGridCellBase::EKind::Check) {
        // The mark changes on release of the left button. Releases of other buttons are swallowed
        // without effect.
        if (event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                platform::Guarded([&] { Toggle(index); });
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
            platform::Guarded([&] { Toggle(index); });
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // Typed characters that the cell refuses never reach its editor.
    if (event->type() == QEvent::KeyPress) {
        auto* pEdit = qobject_cast<QLineEdit*>(object);
        auto* k = static_cast<QKeyEvent*>(event);
        const QString text = k->text();
        // Keys whose text starts below 0x20, such as Backspace, Enter and Escape, and combinations
        // with Ctrl are not typed characters and go on to the editor unasked.
        if (pEdit && !text.isEmpty() && text[0].unicode() >= 0x20 && !(k->modifiers() & Qt::ControlModifier)) {
            const QModelIndex index =
                m_pModel->index(pEdit->property("haldenRow").toInt(), pEdit->property("haldenCol").toInt());
            const CGridCellBase* pCell = m_pModel->CellOf(index);
            // One refused character rejects the whole key press, so an input of several characters
            // is taken entirely or not at all.
            for (const QChar ch : text)
                if (pCell && !pCell->IsValidChar(ch.unicode()))
                    return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

CCellID GridView::NextTab(const CCellID& from, bool bBackward) const
{
    return m_pGrid->NextTabCellOf(from, bBackward);
}

} // namespace gridctrl

// The view belongs to Qt and can be deleted with its parent widget. QPointer turns null when that
// happens, which is why the grid's methods test View() each time before using it.
struct CGridCtrl::SImpl {
    QPointer<gridctrl::GridView> view;
    gridctrl::GridView* View() const { return view.data(); }
};

// ---- CGridCtrl -------------------------------------------------------------------------

CGridCtrl::CGridCtrl() : m_crDefaultBack(RGB(255, 255, 255)), m_pImpl(std::make_unique<SImpl>())
{
    // New cells in the fixed area copy these properties in NewCell; changing the default later
    // does not touch cells that exist.
    m_DefaultFixedCell.SetBackClr(GRID_CLR_DEFAULT);
    m_DefaultFixedCell.SetState(GVIS_FIXED | GVIS_READONLY);
}

CGridCtrl::~CGridCtrl()
{
    // The model reads the cells through a pointer to this grid. Taking it from the view first
    // keeps Qt from asking for cells while the grid is being taken apart.
    if (gridctrl::GridView* pView = m_pImpl->View())
        pView->setModel(nullptr);
    if (m_hWnd)
        DestroyWindow();
}

COLORREF CGridCtrl::GetButtonFaceColour()
{
    // Without a QApplication there is no palette to ask, so a fixed light grey stands in.
    if (QApplication::instance())
        return platform::FromQColor(QApplication::palette().color(QPalette::Button));
    return RGB(240, 240, 240);
}

// Needs a parent that already has a window, and fails if the grid has one itself. The view is
// created without a parent widget and attached afterwards; if that fails it is deleted here and
// the QPointer clears itself.
BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle)
{
    if (m_hWnd || !pParent || !pParent->m_hWnd)
        return FALSE;
    auto* pView = new gridctrl::GridView(this, nullptr);
    m_pImpl->view = pView;
    pView->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (!platform::AttachWidget(*this, pView, pParent, nID, dwStyle)) {
        delete pView;
        return FALSE;
    }
    // The cells' area is the client: mouse positions on it are client
    // coordinates as they stand.
    m_hWnd->client = pView->viewport();
    platform::MapObject(pView->viewport(), m_hWnd);
    // Qt runs the filter installed last before the others, so this line has to stay behind
    // AttachWidget.
    pView->installEventFilter(pView);   // after the window layer's filter: sees Tab first
    pView->Relayout();
    pView->SyncCurrent();
    return TRUE;
}

// Turns an existing dialog item into the grid. The window record h is kept, so the item's id and
// style stay valid, while its Qt widget is exchanged for a new view at the same place. It refuses
// an item that another window object already controls.
BOOL CGridCtrl::SubclassGridItem(UINT nID, CWnd* pParent)
{
    if (m_hWnd || !pParent)
        return FALSE;
    CWnd* pItem = pParent->GetDlgItem(static_cast<int>(nID));
    if (!pItem || !platform::IsLive(pItem->m_hWnd))
        return FALSE;
    HWND h = pItem->m_hWnd;
    if (h->object && h->object != this)
        return FALSE;
    QWidget* pOld = h->widget.data();
    if (!pOld || !pOld->parentWidget())
        return FALSE;
    auto* pView = new gridctrl::GridView(this, pOld->parentWidget());
    pView->setGeometry(pOld->geometry());
    // Gives the view the old widget's place in the stacking order; it must happen while the old
    // widget still exists.
    pView->stackUnder(pOld);
    // The placeholder's widget goes; the window (id, style, place among its
    // siblings) stays and shows the grid.
    h->widget = pView;
    h->client = pView->viewport();   // mouse positions on the cells are client coordinates
    h->className = u"HaldenGrid";
    platform::MapObject(pView, h);
    platform::MapObject(pView->viewport(), h);
    pView->installEventFilter(pView);
    pOld->hide();
    // Deletion waits for the event loop, so code still running in the old widget's events does not
    // lose it underfoot.
    pOld->deleteLater();
    m_pImpl->view = pView;
    if (!SubclassWindow(h))
        return FALSE;
    platform::ApplyFont(h);
    // The new widget starts with Qt's defaults, so tab stop, visibility and enabled state are
    // carried over from the window's style bits.
    pView->setFocusPolicy((h->style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    pView->setVisible((h->style & WS_VISIBLE) != 0);
    pView->setEnabled((h->style & WS_DISABLED) == 0);
    // The dialog's tab chain still leads through the replaced widget and has to be built again
    // with the view in it.
    if (h->parent)
        platform::RebuildTabOrder(h->parent);
    pView->Relayout();
    pView->SyncCurrent();
    return TRUE;
}

// Detaches the model and forgets the view before the base class finishes. The cells stay in
// m_Rows, and later calls find no view and work on the data alone.
void CGridCtrl::OnDestroy()
{
    if (gridctrl::GridView* pView = m_pImpl->View())
        pView->setModel(nullptr);
    m_pImpl->view = nullptr;
    CWnd::OnDestroy();
}

// The position serves just to choose between the fixed and the normal default cell; placing the
// cell is up to the caller, who receives ownership. The fixed counts must therefore be right
// before cells are made.
std::unique_ptr<CGridCellBase> CGridCtrl::NewCell(int nRow, int nCol)
{
    auto pCell = std::make_unique<CGridCell>();
    const bool bFixed = nRow < m_nFixedRows || nCol < m_nFixedCols;
    pCell->CopyProperties(bFixed ? m_DefaultFixedCell : m_DefaultCell);
    Adopt(pCell.get());
    return pCell;
}

// Brings the view up to date after a change of structure. The order matters: the reset makes the
// view read the new counts, Relayout then sets sizes for the columns that now exist, and
// SyncCurrent restores the current cell that the reset dropped.
void CGridCtrl::StructureChanged()
{
    gridctrl::GridView* pView = m_pImpl->View();
    if (!pView)
        return;
    pView->Model()->Reset();
    pView->Relayout();
    pView->SyncCurrent();
}

// The common end of the changes to cells: passes a range in grid coordinates, both corners
// included, to the view. While redrawing is off it notes only that something changed, not where,
// and SetRedraw refreshes everything later.
void CGridCtrl::CellsChanged(int nRow1, int nCol1, int nRow2, int nCol2)
{
    gridctrl::GridView* pView = m_pImpl->View();
    if (!pView)
        return;
    if (m_nRedrawOff > 0) {
        m_bPendingRedraw = true;
        return;
    }
    gridctrl::GridModel* pModel = pView->Model();
    // The test looks at the upper left corner, so a range that begins in the fixed area takes the
    // costlier path with a new layout.
    if (nRow1 < m_nFixedRows || nCol1 < m_nFixedCols) {
        // Headings: their sizes may change too.
        pModel->ChangedAll();
        pView->Relayout();
        pView->viewport()->update();
        // The corner button is no part of the model, so no model signal repaints it.
        for (auto* pChild : pView->findChildren<QAbstractButton*>())
            pChild->update();
        return;
    }
    emit pModel->dataChanged(pModel->IndexOf(nRow1, nCol1), pModel->IndexOf(nRow2, nCol2));
}

// Cells in the rows that remain are kept, and new rows are filled from the default cells. Each row
// must have exactly m_nCols cells, since IsValid checks against that count and not the length of
// the row. A pointer obtained from GetCell for a dropped row is dangling afterwards.
BOOL CGridCtrl::SetRowCount(int nRows)
{
    if (nRows < 0)
        return FALSE;
    if (nRows == GetRowCount())
        return TRUE;
    gridctrl::GridView* pView = m_pImpl->View();
    // Qt must learn of the reset before the data changes and again after it is consistent. The
    // fixed count and the focus are therefore corrected between the two calls.
    if (pView)
        pView->Model()->beginResetModel();
    while (GetRowCount() > nRows)
        m_Rows.pop_back();
    while (GetRowCount() < nRows) {
        const int nRow = GetRowCount();
        Row row;
        for (int c = 0; c < m_nCols; ++c)
            row.push_back(NewCell(nRow, c));
        m_Rows.push_back(std::move(row));
    }
    // With 2 fixed rows and a new count of 1, the fixed count falls to 1, so it never exceeds the
    // rows there are.
    m_nFixedRows = std::min(m_nFixedRows, nRows);
    if (!IsValid(m_Focus))
        m_Focus = CCellID();
    if (pView)
        pView->Model()->endResetModel();
    if (pView) {
        pView->Relayout();
        pView->SyncCurrent();
    }
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    if (nCols == m_nCols)
        return TRUE;
    gridctrl::GridView* pView = m_pImpl->View();
    if (pView)
        pView->Model()->beginResetModel();
    for (int r = 0; r < GetRowCount(); ++r) {
        Row& row = m_Rows[static_cast<std::size_t>(r)];
        while (static_cast<int>(row.size()) > nCols)
            row.pop_back();
        // The length of the row is also the index of the cell to add, so NewCell sees the right
        // column on each turn.
        while (static_cast<int>(row.size()) < nCols)
            row.push_back(NewCell(r, static_cast<int>(row.size())));
    }
    // Added columns start 60 pixels wide, and the widths of the remaining ones are kept.
    m_ColWidths.resize(static_cast<std::size_t>(nCols), 60);
    m_nCols = nCols;
    m_nFixedCols = std::min(m_nFixedCols, nCols);
    if (!IsValid(m_Focus))
        m_Focus = CCellID();
    if (pView)
        pView->Model()->endResetModel();
    if (pView) {
        pView->Relayout();
        pView->SyncCurrent();
    }
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    // Grows the grid if it has fewer rows than are to be fixed. This comes before beginResetModel
    // because SetRowCount brackets its own reset and the two must not overlap.
    if (GetRowCount() < nFixedRows)
        SetRowCount(nFixedRows);
    gridctrl::GridView* pView = m_pImpl->View();
    if (pView)
        pView->Model()->beginResetModel();
    // The model's row count and its offset both hang on this number, so it changes inside the
    // reset. Marking the cells needs no signal of its own, as the view reads everything again
    // afterwards.
    m_nFixedRows = nFixedRows;
    for (int r = 0; r < nFixedRows; ++r)
        for (auto& pCell : m_Rows[static_cast<std::size_t>(r)])
            pCell->SetState(pCell->GetState() | GVIS_FIXED);
    if (pView)
        pView->Model()->endResetModel();
    StructureChanged();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    // As with rows, missing columns are added first, outside the reset below.
    if (m_nCols < nFixedCols)
        SetColumnCount(nFixedCols);
    gridctrl::GridView* pView = m_pImpl->View();
    if (pView)
        pView->Model()->beginResetModel();
    m_nFixedCols = nFixedCols;
    for (auto& row : m_Rows)
        for (int c = 0; c < nFixedCols; ++c)
            row[static_cast<std::size_t>(c)]->SetState(row[static_cast<std::size_t>(c)]->GetState() | GVIS_FIXED);
    if (pView)
        pView->Model()->endResetModel();
    StructureChanged();
    return TRUE;
}

// Returns the grid row of the new row, or -1 if there are no columns or the place lies among the
// fixed rows. A position out of range appends: with 5 rows, both -1 and 9 become 5.
int CGridCtrl::InsertRow(const std::u16string& strHeading, int nBefore)
{
    if (m_nCols <= 0)
        return -1;
    if (nBefore < 0 || nBefore > GetRowCount())
        nBefore = GetRowCount();
    if (nBefore < m_nFixedRows)
        return -1;
    gridctrl::GridView* pView = m_pImpl->View();
    // Qt counts without the fixed rows: with 1 fixed row, inserting before grid row 3 is model row
    // 2.
    const int nModelRow = nBefore - m_nFixedRows;
    if (pView)
        pView->Model()->beginInsertRows(QModelIndex(), nModelRow, nModelRow);
    Row row;
    for (int c = 0; c < m_nCols; ++c)
        row.push_back(NewCell(nBefore, c));
    // The heading has a place only in a fixed column; without one the text is dropped.
    if (m_nFixedCols > 0)
        row[0]->SetText(strHeading);
    m_Rows.insert(m_Rows.begin() + nBefore, std::move(row));
    // The focus stays on the same cell and not on the same number: with the focus in row 3, an
    // insertion before row 3 moves it to 4.
    if (m_Focus.IsValid() && m_Focus.row >= nBefore)
        ++m_Focus.row;
    if (pView) {
        pView->Model()->endInsertRows();
        pView->SyncCurrent();
    }
    return nBefore;
}

// Fixed rows cannot be deleted this way and give FALSE. Column widths do not depend on the rows,
// so no new layout is needed.
BOOL CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < m_nFixedRows || nRow >= GetRowCount())
        return FALSE;
    gridctrl::GridView* pView = m_pImpl->View();
    const int nModelRow = nRow - m_nFixedRows;
    if (pView)
        pView->Model()->beginRemoveRows(QModelIndex(), nModelRow, nModelRow);
    m_Rows.erase(m_Rows.begin() + nRow);
    if (m_Focus.IsValid()) {
        // Deleting the focus row leaves no focus. With the focus in row 5, deleting row 2 moves it
        // to 4, where its cell now is.
        if (m_Focus.row == nRow)
            m_Focus = CCellID();
        else if (m_Focus.row > nRow)
            --m_Focus.row;
    }
    if (pView) {
        pView->Model()->endRemoveRows();
        pView->SyncCurrent();
    }
    return TRUE;
}

// Accepts fixed columns too, unlike DeleteRow with fixed rows. A full reset is used, since
// removing a fixed column shifts the model's offset, which Qt's column removal could not express.
BOOL CGridCtrl::DeleteColumn(int nCol)
{
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    gridctrl::GridView* pView = m_pImpl->View();
    if (pView)
        pView->Model()->beginResetModel();
    for (auto& row : m_Rows)
        row.erase(row.begin() + nCol);
    m_ColWidths.erase(m_ColWidths.begin() + nCol);
    --m_nCols;
    // Must compare before anything else changes the fixed count: deleting column 0 of 2 fixed ones
    // leaves 1.
    if (nCol < m_nFixedCols)
        --m_nFixedCols;
    if (m_Focus.IsValid()) {
        if (m_Focus.col == nCol)
            m_Focus = CCellID();
        else if (m_Focus.col > nCol)
            --m_Focus.col;
    }
    if (pView)
        pView->Model()->endResetModel();
    if (pView) {
        pView->Relayout();
        pView->SyncCurrent();
    }
    return TRUE;
}

BOOL CGridCtrl::DeleteNonFixedRows()
{
    if (GetRowCount() <= m_nFixedRows)
        return TRUE;
    gridctrl::GridView* pView = m_pImpl->View();
    if (pView)
        pView->Model()->beginRemoveRows(QModelIndex(), 0, GetRowCount() - m_nFixedRows - 1);
    m_Rows.resize(static_cast<std::size_t>(m_nFixedRows));
    if (m_Focus.IsValid() && m_Focus.row >= m_nFixedRows)
        m_Focus = CCellID();
    if (pView) {
        pView->Model()->endRemoveRows();
        pView->SyncCurrent();
    }
    return TRUE;
}

// Fixed cells count as valid. Code that needs a data cell has to compare with the fixed counts as
// well.
bool CGridCtrl::IsValid(int nRow, int nCol) const
{
    return nRow >= 0 && nRow < GetRowCount() && nCol >= 0 && nCol < m_nCols;
}

// The grid keeps ownership. The pointer is good until the cell's row or column is removed or
// SetCell puts another cell in its place.
CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const
{
    if (!IsValid(nRow, nCol))
        return nullptr;
    return m_Rows[static_cast<std::size_t>(nRow)][static_cast<std::size_t>(nCol)].get();
}

// Takes ownership on TRUE and deletes the cell that was there. On FALSE the caller still owns
// pCell. The cell must come from new and must not already be in a grid, as it would be deleted
// twice.
BOOL CGridCtrl::SetCell(int nRow, int nCol, CGridCellBase* pCell)
{
    if (!pCell || !IsValid(nRow, nCol))
        return FALSE;
    Adopt(pCell);
    m_Rows[static_cast<std::size_t>(nRow)][static_cast<std::size_t>(nCol)].reset(pCell);
    CellsChanged(nRow, nCol, nRow, nCol);
    return TRUE;
}

// Returns the grid's own default cell, not a copy. Changes to it reach cells created from then on.
CGridCellBase* CGridCtrl::GetDefaultCell(bool bFixedRow, bool bFixedCol)
{
    return (bFixedRow || bFixedCol) ? &m_DefaultFixedCell : &m_DefaultCell;
}

// Sets the text for the program: unlike an edit by the user, it goes through neither ValidateEdit
// nor OnEndEditCell.
BOOL CGridCtrl::SetItemText(int nRow, int nCol, const std::u16string& strText)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetText(strText);
    CellsChanged(nRow, nCol, nRow, nCol);
    return TRUE;
}

std::u16string CGridCtrl::GetItemText(int nRow, int nCol) const
{
    const CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->GetText() : std::u16string();
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetFormat(nFormat);
    CellsChanged(nRow, nCol, nRow, nCol);
    return TRUE;
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const
{
    const CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->GetFormat() : 0;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT nState)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetState(nState);
    CellsChanged(nRow, nCol, nRow, nCol);
    return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    const CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->GetState() : 0;
}

BOOL CGridCtrl::SetItemBkColour(int nRow, int nCol, COLORREF colour)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    pCell->SetBackClr(colour);
    CellsChanged(nRow, nCol, nRow, nCol);
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const
{
    const CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->GetBackClr() : GRID_CLR_DEFAULT;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int nWidth)
{
    if (nCol < 0 || nCol >= m_nCols || nWidth < 0)
        return FALSE;
    // The width is stored at once in any case. The view learns of it now or, while redrawing is
    // off, when SetRedraw turns it on again.
    m_ColWidths[static_cast<std::size_t>(nCol)] = nWidth;
    if (gridctrl::GridView* pView = m_pImpl->View(); pView && m_nRedrawOff == 0)
        pView->Relayout();
    else
        m_bPendingRedraw = true;
    return TRUE;
}

int CGridCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= m_nCols)
        return 0;
    return m_ColWidths[static_cast<std::size_t>(nCol)];
}

// Measures with the view's font, or the dialog font while there is no view, so widths can be
// worked out before the grid is created. The height is that of one line whatever the text.
CSize CGridCtrl::GetTextExtent(const std::u16string& strText) const
{
    const gridctrl::GridView* pView = m_pImpl->View();
    const QFont font = pView ? pView->font() : platform::DialogFont();
    const QFontMetrics fm(font);
    const QString text = ToQString(strText);
    return CSize(fm.horizontalAdvance(text), fm.height());
}

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    gridctrl::GridView* pView = m_pImpl->View();
    if (!pView || nRow < m_nFixedRows || nCol < m_nFixedCols || !IsValid(nRow, nCol))
        return;
    pView->scrollTo(pView->Model()->IndexOf(nRow, nCol));
}

// Returns the cell that had the focus before. A fixed or invalid position clears the focus. The
// parent is not notified, because SyncCurrent works silently; notifications come from moves by the
// user.
CCellID CGridCtrl::SetFocusCell(int nRow, int nCol)
{
    const CCellID previous = m_Focus;
    if (IsValid(nRow, nCol) && nRow >= m_nFixedRows && nCol >= m_nFixedCols)
        m_Focus = CCellID(nRow, nCol);
    else
        m_Focus = CCellID();
    if (gridctrl::GridView* pView = m_pImpl->View())
        pView->SyncCurrent();
    return previous;
}

void CGridCtrl::SetEditable(bool bEditable)
{
    m_bEditable = bEditable;
    if (gridctrl::GridView* pView = m_pImpl->View())
        pView->viewport()->update();
}

// The selectable area cannot reach into the fixed columns: a setting of 0 with 2 fixed columns
// gives 2.
int CGridCtrl::GetFirstSelectableColumn() const
{
    return std::max(m_nFirstSelectableCol, m_nFixedCols);
}

// Checks the model's flags before it moves the focus, so a refused cell leaves the focus where it
// was. The result tells whether an editor is really open.
bool CGridCtrl::EditCell(int nRow, int nCol)
{
    gridctrl::GridView* pView = m_pImpl->View();
    if (!pView || !IsValid(nRow, nCol) || nRow < m_nFixedRows || nCol < m_nFixedCols)
        return false;
    if (!(pView->Model()->flags(pView->Model()->IndexOf(nRow, nCol)) & Qt::ItemIsEditable))
        return false;
    SetFocusCell(nRow, nCol);
    pView->edit(pView->Model()->IndexOf(nRow, nCol));
    return IsEditing();
}

bool CGridCtrl::IsEditing() const
{
    const gridctrl::GridView* pView = m_pImpl->View();
    return pView && pView->Editing();
}

// Stores the text first, so both functions called after it find the new text in the cell. Each
// later step looks the cell up by position again and does not use pCell, so OnEndEditCell may
// replace the cell or delete its row.
void CGridCtrl::EndEditCell(int nRow, int nCol, const std::u16string& strText)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return;
    pCell->SetText(strText);
    ValidateEdit(nRow, nCol, strText);
    OnEndEditCell(nRow, nCol, strText);
    RedrawCell(nRow, nCol);
}

BOOL CGridCtrl::ValidateEdit(int nRow, int nCol, const std::u16string& strText)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell ? pCell->ValidateEdit(strText) : FALSE;
}

void CGridCtrl::OnEndEditCell(int /*nRow*/, int /*nCol*/, const std::u16string& /*strText*/)
{
}

// Reached when the user moves the current cell. The focus is stored before the notification goes
// out, so a handler that asks for the focus cell gets the new one.
void CGridCtrl::OnFocusCellMoved(int nRow, int nCol)
{
    m_Focus = CCellID(nRow, nCol);
    if (!m_hWnd)
        return;
    // Lives on the stack, so a receiver may use it during the call but must not keep its address.
    // Row and column are grid coordinates, fixed ones included.
    NM_GRIDVIEW notify;
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = LVN_ITEMCHANGED;
    notify.iRow = nRow;
    notify.iColumn = nCol;
    // Without a parent there is nobody to notify, and the grid handles the message itself.
    if (GetParent())
        platform::NotifyParent(m_hWnd, &notify.hdr);
    else
        OnChildNotify(WM_NOTIFY, notify.hdr.idFrom, reinterpret_cast<LPARAM>(&notify), nullptr);
}

// The order is left to right and then down through the data cells, skipping columns before the
// first selectable one. An invalid result means the end is reached. With 5 columns, 1 fixed, (2,
// 4) leads forward to (3, 1) and (3, 1) leads back to (2, 4).
CCellID CGridCtrl::NextTabCellOf(const CCellID& from, bool bBackward) const
{
    const int nFirstCol = GetFirstSelectableColumn();
    if (GetRowCount() <= m_nFixedRows || m_nCols <= nFirstCol)
        return {};
    // From outside the data cells, forward enters at the first one, while backward leaves the grid
    // at once.
    if (!IsValid(from) || from.row < m_nFixedRows || from.col < nFirstCol)
        return bBackward ? CCellID() : CCellID(m_nFixedRows, nFirstCol);
    CCellID next = from;
    if (bBackward) {
        if (--next.col < nFirstCol) {
            next.col = m_nCols - 1;
            if (--next.row < m_nFixedRows)
                return {};
        }
    } else {
        if (++next.col >= m_nCols) {
            next.col = nFirstCol;
            if (++next.row >= GetRowCount())
                return {};
        }
    }
    return next;
}

// Calls nest: two calls with FALSE need two with TRUE before the grid draws again, and a surplus
// TRUE is ignored.
void CGridCtrl::SetRedraw(BOOL bAllowDraw, BOOL /*bResetScrollBars*/)
{
    gridctrl::GridView* pView = m_pImpl->View();
    if (!bAllowDraw) {
        if (m_nRedrawOff++ == 0 && pView)
            pView->setUpdatesEnabled(false);
        return;
    }
    if (m_nRedrawOff == 0 || --m_nRedrawOff > 0)
        return;
    if (!pView)
        return;
    if (m_bPendingRedraw) {
        m_bPendingRedraw = false;
        // Sent while updates are still disabled, so the signals and the new layout end in a single
        // repaint below.
        pView->Model()->ChangedAll();
        pView->Relayout();
    }
    pView->setUpdatesEnabled(true);
    pView->viewport()->update();
}

void CGridCtrl::RedrawCell(int nRow, int nCol)
{
    if (IsValid(nRow, nCol))
        CellsChanged(nRow, nCol, nRow, nCol);
}

// Begins behind the fixed columns, so that CellsChanged does not take a plain data row for a
// change of headings. A fixed row still counts as one because of its row number.
void CGridCtrl::RedrawRow(int nRow)
{
    if (nRow >= 0 && nRow < GetRowCount() && m_nCols > 0)
        CellsChanged(nRow, std::max(0, m_nFixedCols), nRow, m_nCols - 1);
}

// Begins below the fixed rows for the same reason; a fixed column is still treated as headings by
// CellsChanged.
void CGridCtrl::RedrawColumn(int nCol)
{
    if (nCol >= 0 && nCol < m_nCols && GetRowCount() > m_nFixedRows)
        CellsChanged(m_nFixedRows, nCol, GetRowCount() - 1, nCol);
}
