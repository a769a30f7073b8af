#pragma once
// The multi-chemical run manager "MC Run Manager"; its runs come with the multi-chemical work.

#include <QPointer>
#include <QDialog>

class Tmcrun : public QDialog
{
    Q_OBJECT
public:
    explicit Tmcrun(QWidget* owner);
};

// The long-lived instance, created at start-up.
inline QPointer<Tmcrun> mcrun;
