#pragma once
// The mouse wheel in the window tests, as the window system turns it: a step
// with the pointer at a point of a window goes to the widget under the
// point, and Qt offers it to the widgets round it while none takes it. (A
// wheel event a test sends itself reaches its receiver alone.)
#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace halden::test {

// Turns the wheel by delta (120 a step; negative: towards the user, down a
// list or a page) with the pointer at the point of the top-level window.
// True when a widget took it.
inline bool TurnWheelAt(QWidget* window, QPoint at, int delta)
{
    QWidget* target = window->childAt(at);
    if (!target) target = window;
    const QPointF local = target->mapFrom(window, QPointF(at));
    QWheelEvent wheel(local, window->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      QGuiApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(target, &wheel);
    return wheel.isAccepted();
}

// The same with the pointer over the middle of the widget.
inline bool TurnWheelOver(QWidget* widget, int delta)
{
    QWidget* window = widget->window();
    return TurnWheelAt(window, widget->mapTo(window, widget->rect().center()), delta);
}

} // namespace halden::test
