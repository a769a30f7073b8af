#pragma once
// The cell editor of every editable grid: what is typed into a cell is checked as a bound
// field checks it, against what the cell holds (a number column takes a number, a text
// column at most its size). A text the cell cannot hold is refused with the rule, naming the
// cell's place (fieldPlace of the grid with the cell's title); the cell keeps its value and
// its editor keeps the text, to be mended, as every typed text is kept (typedentry.h). An
// editor closed with its window (Cancel, Escape, the close box) drops it without a word. Numbers show as
// every grid shows them (NumberCellDelegate); the editor opens on the full stored value.

#include "columnrule.h"
#include "numbercelldelegate.h"

#include <QHash>

#include <functional>
#include <optional>

class QAbstractItemView;

class CheckedCellDelegate : public NumberCellDelegate
{
public:
    // What a cell holds; no value for a cell that takes any text. Without a rule, a cell of a
    // table model holds what its column declares and any other cell any text.
    using CellRule = std::function<std::optional<ColumnRule>(const QModelIndex&)>;

    // The name of a cell's field in a refusal ("Albedo"); without it, a table's column title.
    using CellTitle = std::function<QString(const QModelIndex&)>;

    // What a cell takes beyond its rule (one of a few words, a format): the refusal of a
    // typed text, else an empty text.
    using CellCheck = std::function<QString(const QModelIndex&, const QString&)>;

    explicit CheckedCellDelegate(QAbstractItemView* view, CellRule rule = {}, CellTitle title = {},
                                 CellCheck check = {});

    // Text for every kind of cell: a spin box would round a number to its few decimals.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // A table's cell receives the value of its column's kind; any other cell the text as
    // typed, so a grid of number texts keeps the user's digits.
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // What a cell holds, and its name in a refusal.
    std::optional<ColumnRule> ruleOf(const QModelIndex& index) const;
    // Why the cell refuses a text; an empty text when it takes it.
    QString refusalOf(const QModelIndex& index, const QString& typed) const;
    QString titleOf(const QModelIndex& index) const;

protected:
    // What the view hands its editor's events to: they are taken as every typed text is
    // (typedentry.h) before the view commits or closes the editor.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    FieldInput checkedInput(const QModelIndex& index, const QString& typed) const;
    void reopen(const QModelIndex& index, const QString& typed) const;

    CellRule cellRule;
    CellTitle cellTitle;
    CellCheck cellCheck;
    mutable QHash<QString, ColumnRule> tableRules;
    mutable QString rulesTable;
};

// Every cell of the grid a number, as the grids of factors, values and coordinates hold.
std::optional<ColumnRule> numberCell(const QModelIndex& index);

// For a grid whose every cell must hold a value (factors, background values): an emptied cell
// is refused where it is left, as a letter is, never left showing blank.
QString valueNeededInCell(const QModelIndex& index, const QString& typed);

// The cells of each column hold what the named key of the table of field rules holds (an
// empty key: any text), for a grid that is no table's.
CheckedCellDelegate::CellRule ruledColumns(const QStringList& keys);

// Whether the editor open in view's current cell holds a value the user typed there that the
// cell would take and does not show yet: what a window's exit would drop unsaved. A text the
// cell refuses is none, as it could not be saved. isSame tells a value the cell shows already
// for a window that compares its cells otherwise than by their texts.
bool isTypingNewValue(const QAbstractItemView& view,
                      const std::function<bool(const QString&, const QString&)>& isSame = {});

// Installs the checked editor for the whole grid.
CheckedCellDelegate* checkCells(QAbstractItemView* view, CheckedCellDelegate::CellRule rule = {},
                               CheckedCellDelegate::CellTitle title = {},
                               CheckedCellDelegate::CellCheck check = {});
