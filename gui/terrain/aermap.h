#pragma once
// The AERMAP job window "Aermap"; the job set-up and runs come with the terrain processing work.

#include <QPointer>
#include <QDialog>

class Tmapproc : public QDialog
{
    Q_OBJECT
public:
    explicit Tmapproc(QWidget* owner);
};

// The long-lived instance, created at start-up.
inline QPointer<Tmapproc> mapproc;
