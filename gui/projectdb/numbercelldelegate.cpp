/*
 * Turns a cell's value into the text a grid paints and widens a column that is too narrow for a
 * number. The text is made in one place, used both for painting and for measuring, so the width
 * asked for fits what is shown. Decimals come from a function given at construction or, failing
 * that, from the column rules of the table model behind the cell, with -1 standing for no declared
 * scale.
 */
#include "numbercelldelegate.h"

#include "columnrule.h"
#include "common/numbertext.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QSqlRecord>
#include <QSqlQueryModel>
#include <QSqlTableModel>

namespace {

// Goes by the type the value is stored as, so the text "12" is not a number here, though
// showsNumber counts it as one.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// A grid of number texts (values typed, filled or loaded as text) shows numbers too.
bool showsNumber(const QVariant& value)
{
    if (isNumber(value)) {
        return true;
    }
    bool isNumberText = false;
    value.toString().toDouble(&isNumberText);
    return isNumberText;
}

} // namespace

NumberCellDelegate::NumberCellDelegate(QObject* parent, CellDecimals decimals)
    : QStyledItemDelegate(parent)
    , cellDecimals(std::move(decimals))
{
}

int NumberCellDelegate::decimalsOf(const QModelIndex& index) const
{
    if (cellDecimals) {
        return cellDecimals(index);
    }
    const auto* table = qobject_cast<const QSqlTableModel*>(index.model());
    if (!table) {
        return -1;
    }
    // The rules are read from the database once per table name, not at each painted cell, and
    // again when the model has been set to another table. Names are looked up in upper case, as
    // the rules are keyed.
    if (decimalsTable != table->tableName()) {
        tableDecimals.clear();
        const QHash<QString, ColumnRule> rules = columnRules(table->database(), table->tableName());
        for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
            tableDecimals.insert(rule.key(), rule->kind == ColumnKind::Float ? rule->decimals : -1);
        }
        decimalsTable = table->tableName();
    }
    return tableDecimals.value(table->record().fieldName(index.column()).toUpper(), -1);
}

QString NumberCellDelegate::cellText(const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    // A cell holding no value shows none, not a 0 it was never given.
    if (value.isNull()) {
        return {};
    }
    if (!isNumber(value)) {
        return value.toString();
    }
    // A whole number in an integer column stays whole; one in a decimal column gets its scale.
    const int decimals = decimalsOf(index);
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float && decimals < 0) {
        return value.toString();
    }
    return cellNumberText(value.toDouble(), decimals);
}

void NumberCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant value = index.data(Qt::DisplayRole);
    // Texts keep what the base class prepared.
    if (value.isNull() || isNumber(value)) {
        option->text = cellText(index);
    }
}

void NumberCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    widenToShow(option, index);
}

void NumberCellDelegate::widenToShow(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only a QTableView has column widths to set; with another view the cast gives null and
    // nothing is widened.
    auto* view = qobject_cast<QTableView*>(const_cast<QWidget*>(option.widget));
    if (!view || !showsNumber(index.data(Qt::DisplayRole))) {
        return;
    }
    // The item view style's text margin, on either side.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int needed = option.fontMetrics.horizontalAdvance(cellText(index)) + 2 * margin + 1;
    if (needed <= option.rect.width()) {
        return;
    }
    // Not while the grid paints: once it has painted.
    const int column = index.column();
    // Adds just what is missing to the present width, so the pixels a column has beyond the cell's
    // rectangle, such as the grid line, are kept: 77 needed in a rectangle of 60 makes a column of
    // 61 one of 78.
    const int width = view->columnWidth(column) + needed - option.rect.width();
    QMetaObject::invokeMethod(
        view,
        [view, column, width] {
            // Several cells of a column may have queued a width during one paint, so it is
            // compared again and the widest wins; a column is never narrowed here.
            if (view->columnWidth(column) < width) {
                view->setColumnWidth(column, width);
            }
        },
        Qt::QueuedConnection);
}

NumberCellDelegate* showNumbers(QAbstractItemView* view, NumberCellDelegate::CellDecimals decimals)
{
    // A view does not take ownership of its delegate, so the view is made its parent and deletes
    // it with itself.
    auto* delegate = new NumberCellDelegate(view, std::move(decimals));
    view->setItemDelegate(delegate);
    return delegate;
}

NumberCellDelegate::CellDecimals declaredDecimals(const QSqlDatabase& database, const QString& table)
{
    QHash<QString, int> decimals;
    const QHash<QString, ColumnRule> rules = columnRules(database, table);
    for (auto rule = rules.begin(); rule != rules.end(); ++rule) {
        decimals.insert(rule.key(), rule->kind == ColumnKind::Float ? rule->decimals : -1);
    }
    // The function holds its own copy of the decimals, so it stays usable after this call and does
    // not query the database for each cell. A column whose name the table does not have gets -1.
    return [decimals](const QModelIndex& index) {
        const auto* query = qobject_cast<const QSqlQueryModel*>(index.model());
        return query ? decimals.value(query->record().fieldName(index.column()).toUpper(), -1) : -1;
    };
}
