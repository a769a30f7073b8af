#pragma once
// The current row of a table view, kept in one place as a dataset's cursor is: whoever moves
// it, and whenever the table is read again, every page bound to it hears one signal and shows
// the same row. A re-read keeps the row by its key; a row that is gone gives its place to the
// one that followed it.

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QSqlRecord;
class QSqlTableModel;

class TableCursor : public QObject
{
    Q_OBJECT
public:
    // keyColumn names the column that tells rows apart (RUNID for the run table).
    TableCursor(QSqlTableModel& table, const QString& keyColumn, QObject* parent = nullptr);

    QSqlTableModel& table() const { return model; }
    // The current row; -1 while there is none.
    int row() const { return currentRow; }
    bool hasRow() const { return currentRow >= 0; }
    // The current row's key; none while there is no row.
    QVariant key() const { return currentKey; }
    QSqlRecord record() const;
    QVariant value(const QString& column) const;
    // Every row of the table, not only those read so far.
    int count();

    // Asked before every move; false refuses it. The owner posts pending edits here.
    std::function<bool()> leaving;

    // Makes row current (clamped to the rows there are); false when the move was refused
    // or there are no rows.
    bool moveTo(int row);
    // Makes the row whose key equals key current; false when there is none or the move
    // was refused.
    bool locate(const QVariant& key);
    // No current row, as after deleting the last one.
    void clear();
    // Reads the table again (pending edits are dropped), keeping the current row by its
    // key; after a delete the row that followed takes its place.
    bool reselect();

signals:
    // Just before a move: bound controls hand over what is typed into them.
    void aboutToMove();
    // The current row changed, or its values were read again. Bound fields hear it first
    // (fieldsChanged), so whoever follows currentChanged finds them showing the new row.
    void fieldsChanged();
    void currentChanged();

private:
    bool move(int row);
    void setCurrent(int row);
    void rememberPlace();
    void relocate();
    int rowOfKey(const QVariant& key);
    void fetchAll();

    QSqlTableModel& model;
    QString keyColumn;
    int currentRow = -1;
    QVariant currentKey;
    QString shownQuery; // table and filter the rows belong to; a new one starts at row 0
};
