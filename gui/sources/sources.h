#pragma once
// The source page, embedded in the main window. For now it holds what the main window
// uses; the source editor comes with its own work.

#include <QPointer>
#include <QWidget>

class QAction;
class QTabWidget;

class Tfrmsource : public QWidget
{
    Q_OBJECT
public:
    explicit Tfrmsource(QWidget* owner);

    void RefreshTypeCounts();
    void ClearTypeCounts();
    // Chooses the first source type of the run and sets Tmain::sourceFilter.
    void SelectFirstSourceType();
    void JvPageControl1Change(QObject* sender);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* srclist = nullptr;
    QWidget* navStack = nullptr;
    QAction* mdelete = nullptr;
    QAction* ClearallSources1 = nullptr;
};

// The long-lived instance, created at start-up.
inline QPointer<Tfrmsource> frmsource;
