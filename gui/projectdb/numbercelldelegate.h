#pragma once
// How every grid shows a number it holds: with the decimals its column declares (a
// numeric(10, 1) coordinate shows one at least) and every digit of the stored value, '.' as
// decimal point; Qt's own display rounds to six significant digits ("4.42774e+06"), so two
// northings 10 m apart would look the same. Texts are shown as they stand. A table's column
// too narrow for a number it paints, a value or a number text typed, widens to show it whole:
// "1500.000000..." is no number.

#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;
class QSqlDatabase;

class NumberCellDelegate : public QStyledItemDelegate
{
public:
    // The decimals a cell shows at least; -1 for as many as its value needs. Without it, a
    // table model's cell shows its column's declared scale.
    using CellDecimals = std::function<int(const QModelIndex&)>;

    explicit NumberCellDelegate(QObject* parent, CellDecimals decimals = {});

    // The text the cell shows.
    QString cellText(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int decimalsOf(const QModelIndex& index) const;
    void widenToShow(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    CellDecimals cellDecimals;
    mutable QHash<QString, int> tableDecimals; // by upper-case column name
    mutable QString decimalsTable;
};

// Installs the display for the whole grid (a grid whose cells are edited takes checkCells,
// whose editor shows numbers so too).
NumberCellDelegate* showNumbers(QAbstractItemView* view, NumberCellDelegate::CellDecimals decimals = {});

// The decimals of a query's grid, which knows no table: each cell takes those its column's
// name has in table ("plant.source" for the plant base's), as a table's grid does.
NumberCellDelegate::CellDecimals declaredDecimals(const QSqlDatabase& database, const QString& table);
