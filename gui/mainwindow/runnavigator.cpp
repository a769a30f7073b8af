#include "runnavigator.h"

#include "common/pathdelegate.h"
#include "projectdb/numbercelldelegate.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <utility>

QTableView* makeRunGrid(QWidget* parent, QAbstractItemModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    showNumbers(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setItemDelegateForColumn(1, new PathDelegate(grid));
    return grid;
}

QWidget* makeRunNavigator(QWidget* parent, QTableView* grid, std::function<void(int row)> move)
{
    auto* navigator = new QWidget(parent);
    auto* layout = new QHBoxLayout(navigator);
    layout->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, std::function<int(int current, int last)>> kMoves[] = {
        {"First", [](int, int) { return 0; }},
        {"Prior", [](int current, int) { return current - 1; }},
        {"Next", [](int current, int) { return current + 1; }},
        {"Last", [](int, int last) { return last; }}};
    for (const auto& [name, target] : kMoves) {
        auto* button = new QPushButton(name, navigator);
        button->setObjectName(name);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, navigator,
                         [grid, move, target = target] {
                             const int last = grid->model()->rowCount() - 1;
                             if (last >= 0) {
                                 const int current = grid->currentIndex().row();
                                 move(std::clamp(target(current, last), 0, last));
                             }
                         });
    }
    return navigator;
}

bool selectRunRow(QTableView* grid, const QString& runId)
{
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == runId) {
            grid->selectRow(row);
            return true;
        }
    }
    return false;
}
