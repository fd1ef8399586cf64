/*
 * Holds the program's one set of live graph options and one redraw callback; publishing only
 * stores the values, so redrawing takes a separate RefreshLiveGraphs call.
 */
#include "runlink/LiveGraphOptions.h"

#include <utility>

#include "core/Seams.h"

namespace {

SLiveGraphOptions& TheOptions()
{
    static SLiveGraphOptions s_options;
    return s_options;
}

std::function<void()>& TheRefresher()
{
    static std::function<void()> s_refresher;
    return s_refresher;
}

} // namespace

const SLiveGraphOptions& GetLiveGraphOptions()
{
    return TheOptions();
}

void PublishLiveGraphOptions(const SLiveGraphOptions& options)
{
    TheOptions() = options;
}

void SetLiveGraphRefresher(std::function<void()> refresher)
{
    TheRefresher() = std::move(refresher);
}

const CSeam kLiveGraphRefresherSeam("Live graph refresher", "runlink", [] { return static_cast<bool>(TheRefresher()); });

void RefreshLiveGraphs()
{
    // Calling an empty std::function would throw, hence the test.
    if (TheRefresher())
        TheRefresher()();
}
