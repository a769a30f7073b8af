#pragma once
// The File Selection dialog of the AERMAP job page: a check list of the terrain files, the
// run's receptor files and grids, or the include files, from which the user picks.

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QPushButton;
class QSqlRecord;

class AermapFilePicker : public QDialog
{
    Q_OBJECT
public:
    // kind: "dem", "ned", "reg" or "inc"; folder: where the files are listed; run: the
    // current run's row (for "reg").
    AermapFilePicker(QWidget* owner, const QString& kind, const QString& folder, const QSqlRecord& run);

    void bAllClick();
    void bNoneClick();
    void bDoneClick();

    // The checked entries (highlighted ones count as checked) when "Done" ended the
    // dialog; nothing when it was closed any other way.
    std::optional<QStringList> selectedFiles() const { return chosen; }

    const QString kind;
    QListWidget* Files = nullptr;
    QPushButton* bAll = nullptr;
    QPushButton* bNone = nullptr;
    QPushButton* bDone = nullptr;

private:
    void setAllChecked(bool isChecked);

    std::optional<QStringList> chosen;
};
