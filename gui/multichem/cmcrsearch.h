#pragma once
// The dialog "Multi Runs Listing" of the multi-chemical run manager.

#include <QPointer>
#include <QDialog>

class TMCSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TMCSearch(QWidget* owner);
};

// The long-lived instance, created at start-up.
inline QPointer<TMCSearch> MCSearch;
