#pragma once
// The run status page, embedded in the main window. For now it offers the two operations
// the main window calls; the checks come with their own work.

#include <QPointer>
#include <QWidget>

class Tfrmstatus : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmstatus(QWidget* owner);

    void RefreshRunStatus();
    void ClearRunStatus();
};

// The long-lived instance, created at start-up.
inline QPointer<Tfrmstatus> frmstatus;
