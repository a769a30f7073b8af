#pragma once
// The stage status page "Met Status" of the AERMET job window: a table of the job's set-up
// parts and its three stages with what can be done next.

#include <QStringList>
#include <QWidget>

class QTableWidget;
struct AermetJob;
struct WorkingState;

class AermetStatusPage : public QWidget
{
    Q_OBJECT
public:
    AermetStatusPage(const AermetJob& job, const WorkingState& main, QWidget* owner);

    // Recomputes the texts and shows them.
    void RefreshStageStatus();

    QTableWidget* StatusGrid = nullptr;
    QStringList statusTexts;
    QStringList commentTexts;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setCell(int row, int column, const QString& text);

    const AermetJob& job;
    const WorkingState& main;
};
