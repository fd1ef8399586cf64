#pragma once
// Which controls of a window a user cannot reach: a control is reachable
// when it lies whole inside the area its parent shows, each parent up to the
// window's client area likewise, except that a scrolling area may hold a
// larger document, which its scroll bars reach. A control cut by an edge or
// placed beyond it, in a part that does not scroll, is out of reach.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/ui/QtBridge.h"
#include "platform/ui/Wnd.h"

namespace reachtest {

// What a user acts on or reads in a control.
inline bool IsControl(const QWidget* pWidget)
{
    return qobject_cast<const QAbstractButton*>(pWidget) || qobject_cast<const QLineEdit*>(pWidget) ||
           qobject_cast<const QComboBox*>(pWidget) || qobject_cast<const QAbstractScrollArea*>(pWidget) ||
           (qobject_cast<const QLabel*>(pWidget) && !static_cast<const QLabel*>(pWidget)->text().isEmpty());
}

inline std::string Describe(const QWidget* pWidget)
{
    std::string text = pWidget->metaObject()->className();
    QString label;
    if (auto* pButton = qobject_cast<const QAbstractButton*>(pWidget))
        label = pButton->text();
    else if (auto* pLabel = qobject_cast<const QLabel*>(pWidget))
        label = pLabel->text();
    if (!label.isEmpty())
        text += " \"" + label.toStdString() + "\"";
    const QRect g = pWidget->geometry();
    text += " at " + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " + std::to_string(g.width()) + "x" +
            std::to_string(g.height());
    return text;
}

// Whether a user can bring the whole widget into the view of its parent by
// scrolling, or sees it whole without.
inline bool WithinParent(const QWidget* pWidget)
{
    const QWidget* pParent = pWidget->parentWidget();
    if (pParent == nullptr)
        return true;
    const QRect g = pWidget->geometry();
    // A scrolling area's document: its bars reach the whole of it when the
    // area shows something at all.
    if (auto* pArea = qobject_cast<const QAbstractScrollArea*>(pParent->parentWidget());
        pArea != nullptr && pArea->viewport() == pParent) {
        const QSize view = pParent->size();
        if (view.width() <= 0 || view.height() <= 0)
            return false;
        return pArea->horizontalScrollBar()->maximum() >= g.width() - view.width() &&
               pArea->verticalScrollBar()->maximum() >= g.height() - view.height();
    }
    return g.x() >= 0 && g.y() >= 0 && g.right() < pParent->width() && g.bottom() < pParent->height();
}

// The shown controls below the window whose user cannot reach them.
inline std::vector<std::string> ControlsOutOfReach(CWnd* pWindow)
{
    std::vector<std::string> lost;
    QWidget* pTop = pWindow ? platform::WidgetOf(pWindow->GetSafeHwnd()) : nullptr;
    if (pTop == nullptr)
        return {"no window"};
    for (QWidget* pWidget : pTop->findChildren<QWidget*>()) {
        if (!IsControl(pWidget) || !pWidget->isVisibleTo(pTop) || pWidget->width() <= 0 || pWidget->height() <= 0)
            continue;
        // The parts of a control (a scroll area's bars, a combo box's list)
        // go with the control.
        bool bPart = false;
        for (QWidget* p = pWidget->parentWidget(); p != nullptr && p != pTop; p = p->parentWidget())
            if (qobject_cast<QAbstractButton*>(p) || qobject_cast<QComboBox*>(p) ||
                (qobject_cast<QAbstractScrollArea*>(p) && platform::WindowOf(p) == nullptr))
                bPart = true;
        if (bPart || platform::WindowOf(pWidget) == nullptr)
            continue;
        bool bReached = true;
        for (const QWidget* p = pWidget; p != nullptr && p != pTop; p = p->parentWidget())
            if (!WithinParent(p)) {
                bReached = false;
                break;
            }
        if (!bReached)
            lost.push_back(Describe(pWidget));
    }
    return lost;
}

} // namespace reachtest
