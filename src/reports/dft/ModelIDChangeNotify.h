#pragma once
// CModelIDChangeNotify: the change sink of the DFT editors. The model and
// smoothing field groups tell their editor through it what changed, and the
// idle-time calculation asks it to redraw after each result. The defaults
// chain as the plain editor wants them: a new model refreshes, a new user
// smoothing value restarts, another smoothing entry redraws; refresh,
// restart and redraw do nothing. No Qt here.

class CModelIDChangeNotify {
public:
    virtual ~CModelIDChangeNotify() = default;

    // Virtual operations in slot order.
    // The editor's recalculation.
    virtual void Refresh() {}
    // The model (or the range, or the second sample) changed: every result
    // is stale.
    virtual void ModelChanged() { Refresh(); }
    // The calculation starts over.
    virtual void Restart() {}
    // The user's own smoothing value was committed: only its result is
    // stale.
    virtual void UserValueChanged() { Restart(); }
    // Results came in or the choice changed: show them.
    virtual void Redraw() {}
    // Another smoothing entry was chosen.
    virtual void SelectionChanged() { Redraw(); }
};
