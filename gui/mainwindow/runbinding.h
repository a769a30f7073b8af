#pragma once
// The data-aware controls of the run pages: each control shows one column of the current
// run's row of the run table and writes its edits back into the table, which the main
// window posts when the page is left. A NULL shows as an empty text or an unchecked box.

#include <QCheckBox>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QSqlTableModel;

// A check box that can refuse a change before it happens, and be made read-only.
class VetoCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

    // Asked before every change by the user; false keeps the old state.
    std::function<bool()> changing;
    void setReadOnly(bool readOnly) { isReadOnly = readOnly; }
    bool readOnly() const { return isReadOnly; }

protected:
    void nextCheckState() override;

private:
    bool isReadOnly = false;
};

class RunBinding : public QObject
{
public:
    explicit RunBinding(QObject* parent) : QObject(parent) {}

    void bind(QLineEdit* edit, const QString& column);
    void bind(QComboBox* box, const QString& column);
    void bind(QCheckBox* box, const QString& column);

    // Shows the run at row of the table (none when the table is null or row is -1).
    void show(QSqlTableModel* table, int row);
    // Writes a value into the shown run's row; false while no run is shown.
    bool write(const QString& column, const QVariant& value);
    QVariant value(const QString& column) const;

private:
    struct Binding
    {
        QWidget* control;
        QString column;
    };
    void showValue(const Binding& binding, const QVariant& value);

    std::vector<Binding> bindings;
    QSqlTableModel* runTable = nullptr;
    int currentRow = -1;
};
