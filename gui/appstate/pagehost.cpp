#include "pagehost.h"

#include <QObject>
#include <QPointer>

namespace {

// The window guards the host, as the pages may ask until the window's own destruction.
QPointer<QObject> hostWindow;
PageHost* host = nullptr;

} // namespace

PageHost* pageHost()
{
    return hostWindow ? host : nullptr;
}

void setPageHost(QObject* window, PageHost* windowAsHost)
{
    hostWindow = window;
    host = windowAsHost;
}
