#pragma once
// The progress window of a scenario post-processor run or batch: a title, a bar, a status
// line and a Close button that stays disabled until the run has ended. The caller drives it.

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

class ScenarioProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ScenarioProgressDialog(QWidget* owner);

    void btCloseClick();
    // Escape: refused while Close is disabled.
    void reject() override;

    QLabel* lbTitle = nullptr;
    QProgressBar* pbrProgress = nullptr;
    QLabel* lbStatus = nullptr;
    QPushButton* btClose = nullptr;

protected:
    // Until Close is enabled the window cannot be closed in any other way either.
    void closeEvent(QCloseEvent* event) override;
};

// The form of the run in progress, while one is shown.
inline QPointer<ScenarioProgressDialog> scenarioProgressDialog;
