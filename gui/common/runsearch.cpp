#include "runsearch.h"

#include "common/rownavigator.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

// A row matches when one of the searched columns holds the text.
class RunTextFilter : public QSortFilterProxyModel
{
public:
    RunTextFilter(const QList<int>& columns, const QStringList& titles, QObject* parent)
        : QSortFilterProxyModel(parent), columns(columns)
    {
        for (qsizetype i = 0; i < titles.size(); ++i) {
            this->titles.insert(i == 0 ? 0 : columns.value(i - 1, -1), titles[i]);
        }
    }

    // The shown columns: the id and the searched ones.
    bool isShown(int column) const { return titles.contains(column); }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && titles.contains(section)) {
            return titles.value(section);
        }
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

    void setText(const QString& text)
    {
        searched = text;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (searched.isEmpty()) {
            return true;
        }
        return std::any_of(columns.begin(), columns.end(), [&](int column) {
            return sourceModel()->index(row, column, parent).data().toString().contains(searched, Qt::CaseInsensitive);
        });
    }

private:
    QList<int> columns;
    QHash<int, QString> titles;
    QString searched;
};

RunSearch::RunSearch(QAbstractItemModel& runs, const QList<int>& searchedColumns, const QStringList& titles,
                     QWidget* owner)
    : QDialog(owner)
{
    setWindowTitle("Multi Runs Listing");
    filtered = new RunTextFilter(searchedColumns, titles, this);
    filtered->setSourceModel(&runs);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Enter text to search", this));
    searchtext = new QLineEdit(this);
    row->addWidget(searchtext);
    auto* bsearch = new QPushButton("Search", this);
    bsearch->setDefault(true);
    row->addWidget(bsearch);
    layout->addLayout(row);
    runsgrid = new QTableView(this);
    runsgrid->setModel(filtered);
    runsgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    runsgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    runsgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    runsgrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int column = 0; column < runs.columnCount(); ++column) {
        runsgrid->setColumnHidden(column, !filtered->isShown(column));
    }
    layout->addWidget(runsgrid, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new RowNavigator(runsgrid, {RowNavigator::Button::First, RowNavigator::Button::Prior,
                                                  RowNavigator::Button::Next, RowNavigator::Button::Last},
                                       this));
    auto* bselect = new QPushButton("Select", this);
    auto* bCancel = new QPushButton("Cancel", this);
    buttons->addWidget(bselect);
    buttons->addWidget(bCancel);
    layout->addLayout(buttons);
    connect(bsearch, &QPushButton::clicked, this, &RunSearch::SearchClick);
    connect(bselect, &QPushButton::clicked, this, &RunSearch::SelectClick);
    connect(bCancel, &QPushButton::clicked, this, &RunSearch::CancelClick);
}

void RunSearch::SearchClick()
{
    if (!searchtext->text().isEmpty()) {
        filtered->setText(searchtext->text());
    }
}

void RunSearch::SelectClick()
{
    const QModelIndex current = runsgrid->currentIndex();
    chosen = current.isValid() ? filtered->index(current.row(), 0).data().toLongLong() : 0;
    accept();
}

void RunSearch::CancelClick()
{
    reject();
}
