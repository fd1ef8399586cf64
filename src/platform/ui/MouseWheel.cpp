// The mouse wheel. The system the windows were designed for gives the wheel
// to the window with the keys, and from there to the windows around it that
// take it (a view that scrolls); a list the user is not working in never
// sees it. Qt gives it to the widget under the pointer, whatever has the
// keys: a drop-down list there would step to another entry and the window
// would apply it (another adsorptive loaded into the sample, another method
// for it) while the user only scrolled past. The rule, for every widget of
// the program, ours and Qt's own alike (the file chooser's lists):
//  - a control whose value the wheel steps (a drop-down list, a spin box and
//    the date and time fields, a slider) takes the wheel only while it has
//    the keys, as the window with the keys does there; a row of tabs never
//    takes it, as a tab control never does;
//  - a control that does not take it leaves it to the widgets around it,
//    as a field or a label under the pointer does: a view under the pointer
//    that scrolls (a form larger than its window, a report pane) scrolls;
//  - what only scrolls under the pointer (a list box, a text, a grid, a
//    view) keeps the wheel with or without the keys: scrolling changes
//    nothing a user entered.
#include "platform/ui/WinImpl.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTabBar>

namespace {

bool StepsItsValue(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

bool HasKeys(const QWidget* w)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (w->hasFocus() || w->isAncestorOf(focus));
}

// Sees every wheel event of the application before its receiver does. A
// control that does not take the wheel leaves it unaccepted: Qt offers the
// wheel of the real mouse to its parent next.
class WheelFilter : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel || !o->isWidgetType()) return false;
        const auto* w = static_cast<const QWidget*>(o);
        const bool takes = StepsItsValue(w) ? HasKeys(w) : !qobject_cast<const QTabBar*>(w);
        if (takes) return false;
        e->ignore();
        return true;
    }
};

} // namespace

namespace platform {

void InstallWheelRule()
{
    qApp->installEventFilter(new WheelFilter);
}

} // namespace platform
