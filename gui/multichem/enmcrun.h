#pragma once
// The dialog "Multi Run File Creation" of the multi-chemical run manager.

#include <QPointer>
#include <QDialog>

class TEnmcrunform : public QDialog
{
    Q_OBJECT
public:
    explicit TEnmcrunform(QWidget* owner);
};

// The long-lived instance, created at start-up.
inline QPointer<TEnmcrunform> Enmcrunform;
