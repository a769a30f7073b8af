#include "rownavigator.h"

#include "common/deletequestion.h"
#include "common/prompter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableView>

#include <algorithm>

namespace {

struct Face
{
    RowNavigator::Button button;
    const char* text;
    const char* hint;
};

const Face kFaces[] = {
    {RowNavigator::Button::First, "|<", "First record"},
    {RowNavigator::Button::Prior, "<", "Prior record"},
    {RowNavigator::Button::Next, ">", "Next record"},
    {RowNavigator::Button::Last, ">|", "Last record"},
    {RowNavigator::Button::Insert, "+", "Insert record"},
    {RowNavigator::Button::Delete, "-", "Delete record"},
    {RowNavigator::Button::Edit, "Edit", "Edit record"},
    {RowNavigator::Button::Post, "Post", "Post edit"},
    {RowNavigator::Button::Refresh, "Refresh", "Refresh data"},
};

} // namespace

RowNavigator::RowNavigator(QTableView* view, std::initializer_list<Button> shown, QWidget* parent)
    : QWidget(parent)
    , view(view)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Face& face : kFaces) {
        if (std::find(shown.begin(), shown.end(), face.button) == shown.end()) {
            continue;
        }
        auto* pushButton = new QPushButton(face.text, this);
        pushButton->setToolTip(face.hint);
        pushButton->setMaximumWidth(std::max(48, pushButton->sizeHint().width()));
        // Narrower than the style's least button when space is short: pages with two
        // navigators side by side keep to a small screen.
        pushButton->setMinimumWidth(pushButton->fontMetrics().horizontalAdvance(face.text) + 20);
        pushButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(pushButton, &QPushButton::clicked, this, [this, face] { press(face.button); });
        layout->addWidget(pushButton);
        buttons[face.button] = pushButton;
    }
    layout->addStretch();
}

QPushButton* RowNavigator::button(Button which) const
{
    const auto found = buttons.find(which);
    return found == buttons.end() ? nullptr : found->second;
}

QSqlTableModel* RowNavigator::model() const
{
    return qobject_cast<QSqlTableModel*>(view->model());
}

int RowNavigator::currentRow() const
{
    return view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

QString RowNavigator::nameOfRow(int row) const
{
    return rowName ? rowName(row) : "the record in row " + QString::number(row + 1);
}

void RowNavigator::moveTo(int row)
{
    QAbstractItemModel* rows = view->model();
    if (rows == nullptr || rows->rowCount() == 0) {
        return;
    }
    row = std::clamp(row, 0, rows->rowCount() - 1);
    const int after = shownRow(row, 1);
    moveToShown(after >= 0 ? after : shownRow(row, -1));
}

// The first row from row on, in the direction step, that the view shows (a row it hides is
// one deleted but not yet written); -1 when there is none.
int RowNavigator::shownRow(int row, int step) const
{
    const int rows = view->model() == nullptr ? 0 : view->model()->rowCount();
    for (; row >= 0 && row < rows; row += step) {
        if (!view->isRowHidden(row)) {
            return row;
        }
    }
    return -1;
}

void RowNavigator::moveToShown(int row)
{
    if (row < 0) {
        return;
    }
    // Any model: a filtered view of a table moves as the table does.
    const QModelIndex index = view->model()->index(row, std::max(view->currentIndex().column(), 0));
    view->setCurrentIndex(index);
    view->scrollTo(index);
}

void RowNavigator::press(Button button)
{
    if (beforeAction && !beforeAction(button)) {
        return;
    }
    act(button);
    emit clicked(button);
}

void RowNavigator::act(Button button)
{
    QAbstractItemModel* rows = view->model();
    switch (button) {
    case Button::First:
        moveToShown(shownRow(0, 1));
        return;
    case Button::Prior:
        moveToShown(shownRow(currentRow() - 1, -1));
        return;
    case Button::Next:
        moveToShown(shownRow(currentRow() + 1, 1));
        return;
    case Button::Last:
        while (rows != nullptr && rows->canFetchMore({})) {
            rows->fetchMore({});
        }
        moveToShown(shownRow(rows == nullptr ? -1 : rows->rowCount() - 1, -1));
        return;
    default:
        break;
    }
    QSqlTableModel* table = model();
    if (table == nullptr) {
        return;
    }
    switch (button) {
    case Button::Insert: {
        const int row = currentRow() + 1;
        table->insertRow(row);
        moveTo(row);
        break;
    }
    case Button::Delete:
        if (currentRow() >= 0 && prompter().confirmDestructive(deleteQuestion(nameOfRow(currentRow())))) {
            const int row = currentRow();
            if (!table->removeRow(row) || !table->submitAll()) {
                prompter().message(table->lastError().text(), Prompter::Icon::Error);
                table->revertAll();
            }
            moveTo(row);
        }
        break;
    case Button::Edit:
        view->edit(view->currentIndex());
        break;
    case Button::Post:
        if (!table->submitAll()) {
            prompter().message(table->lastError().text(), Prompter::Icon::Error);
        }
        break;
    case Button::Refresh:
        refresh(*table);
        break;
    default:
        break;
    }
}

// Reading again drops what is not posted: it is posted first, and kept when that fails. A
// view whose owner does not put back its current row keeps its place.
void RowNavigator::refresh(QSqlTableModel& table)
{
    const int row = currentRow();
    if ((table.isDirty() && !table.submitAll()) || !table.select()) {
        prompter().message(table.lastError().text(), Prompter::Icon::Error);
        return;
    }
    if (!view->currentIndex().isValid() && row >= 0) {
        moveTo(row);
    }
}
