#pragma once
// The start page: the main window's first page, a short guide to the first steps.

#include <QPointer>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QTextEdit;

class StartPage : public QWidget
{
    Q_OBJECT
public:
    explicit StartPage(QWidget* owner);

    QTextEdit* guide = nullptr;
    // Whether the last run base opens when Brevolan starts, as the guide promises.
    QCheckBox* cbOpenLast = nullptr;

protected:
    // The caret waits at the end, but the guide shows from its start.
    void showEvent(QShowEvent* event) override;
};

// The guide's 23 lines as shown.
extern const QStringList kStartPageGuide;

// The long-lived instance, created at start-up.
inline QPointer<StartPage> startPage;
