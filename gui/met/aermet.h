#pragma once
// The AERMET job window "Aermet"; the job set-up and runs come with the meteorological processing
// work.

#include <QPointer>
#include <QDialog>

class Tmetproc : public QDialog
{
    Q_OBJECT
public:
    explicit Tmetproc(QWidget* owner);
};

// The long-lived instance, created at start-up.
inline QPointer<Tmetproc> metproc;
