#include "cmcrsearch.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A row matches when its run file, chemical or series holds the text.
class RunTextFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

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
        for (const int column : {1, 2, 3}) {
            const QString value = sourceModel()->index(row, column, parent).data().toString();
            if (value.contains(searched, Qt::CaseInsensitive)) {
                return true;
            }
        }
        return false;
    }

private:
    QString searched;
};

} // namespace

TMCSearch::TMCSearch(QAbstractItemModel& runs, QWidget* owner) : QDialog(owner)
{
    setWindowTitle("Multi Runs Listing");
    filtered = new RunTextFilter(this);
    filtered->setSourceModel(&runs);
    auto* layout = new QVBoxLayout(this);
    runsgrid = new QTableView(this);
    runsgrid->setModel(filtered);
    runsgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    runsgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    runsgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    runsgrid->setAlternatingRowColors(true);
    layout->addWidget(runsgrid);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Enter text to search", this));
    searchtext = new QLineEdit(this);
    row->addWidget(searchtext);
    auto* bsearch = new QPushButton("Search", this);
    auto* bselect = new QPushButton("Select", this);
    auto* bCancel = new QPushButton("Cancel", this);
    for (QPushButton* button : {bsearch, bselect, bCancel}) {
        row->addWidget(button);
    }
    layout->addLayout(row);
    connect(bsearch, &QPushButton::clicked, this, &TMCSearch::SearchClick);
    connect(bselect, &QPushButton::clicked, this, &TMCSearch::SelectClick);
    connect(bCancel, &QPushButton::clicked, this, &TMCSearch::CancelClick);
}

void TMCSearch::SearchClick()
{
    if (!searchtext->text().isEmpty()) {
        static_cast<RunTextFilter*>(filtered)->setText(searchtext->text());
    }
}

void TMCSearch::SelectClick()
{
    const QModelIndex current = runsgrid->currentIndex();
    chosen = current.isValid() ? filtered->index(current.row(), 0).data().toLongLong() : 0;
    accept();
}

void TMCSearch::CancelClick()
{
    reject();
}
