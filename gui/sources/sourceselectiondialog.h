#pragma once
// The source picker "Source Selection": the source ids of the opened source list as a
// check list; Done hands the ticked ids to the opener's list.

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class RunBase;

class SourceSelectionDialog : public QDialog
{
    Q_OBJECT
public:
    // handOver: the opener's list; Done replaces its content when it is present, any other
    // close leaves it as it was.
    SourceSelectionDialog(RunBase& runbase, std::optional<QStringList>& handOver, QWidget* owner);

    void FormActivate();
    void bDoneClick();
    void selectAll(bool isTicked);

    QListWidget* Sources = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RunBase& runbase;
    std::optional<QStringList>& handOver;
};
