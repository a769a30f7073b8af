#pragma once
<<<<<<< HEAD
// The wait cursor while the window's thread works, restored on every way out.
=======
// The wait cursor for a piece of work in the user-interface thread, restored on every way out.
>>>>>>> main

#include <QApplication>

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
