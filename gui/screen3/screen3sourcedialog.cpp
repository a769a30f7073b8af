#include "screen3sourcedialog.h"

#include "common/fieldguard.h"
#include "common/prompter.h"
#include "common/typedentry.h"
#include "common/unsavededits.h"
#include "projectdb/checkedcelldelegate.h"
#include "projectdb/fieldrules.h"
#include "screen3window_core.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Screen3SourceDialog::Screen3SourceDialog(const QString& sourceType, ScreenValues& values, QWidget* owner)
    : QDialog(owner), sourceType(sourceType), values(values)
{
    setWindowTitle("Source Detail");
    resize(283, 221);
    srcdet = new QTableWidget(this);
    srcdet->horizontalHeader()->hide();
    srcdet->verticalHeader()->hide();
    srcdet->setColumnCount(2);
    const QVector<SourceRow> rows = sourceRowsOf(sourceType);
    // A refused cell is named by its row's caption; what SCREEN3 refuses (a negative diameter)
    // is refused where it is typed, as the row's value's rule says.
    checkCells(
        srcdet,
        [rows](const QModelIndex& index) -> std::optional<ColumnRule> {
            if (index.row() >= rows.size()) {
                return std::nullopt;
            }
            // The volume flow is a number too, though no value keeps it.
            const QString key = rows[index.row()].key;
            return fieldRule(screenValueKey(key.isEmpty() ? QString("flow") : key));
        },
        [this](const QModelIndex& index) {
            const QTableWidgetItem* caption = srcdet->item(index.row(), 0);
            return caption ? caption->text().trimmed() : QString();
        });
    srcdet->horizontalHeader()->setDefaultSectionSize(128);
    srcdet->setRowCount(rows.isEmpty() ? 5 : int(rows.size()));
    // The captions are no cells to type into, also on the empty rows of a type that has none.
    for (int row = 0; row < srcdet->rowCount(); ++row) {
        auto* caption = new QTableWidgetItem(rows.value(row).caption);
        caption->setFlags(Qt::ItemIsEnabled);
        caption->setBackground(palette().button());
        srcdet->setItem(row, 0, caption);
        const QString key = rows.value(row).key;
        srcdet->setItem(row, 1, new QTableWidgetItem(key.isEmpty() ? QString() : values.sourceValue(key)));
    }
    shownCells = valueCells();
    bdone = new QPushButton("Done", this);
    connect(bdone, &QPushButton::clicked, this, &Screen3SourceDialog::bdoneClick);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(srcdet);
    layout->addWidget(bdone);
}

void Screen3SourceDialog::bdoneClick()
{
    if (storeRows()) {
        accept();
    }
}

QStringList Screen3SourceDialog::valueCells() const
{
    QStringList cells;
    for (int row = 0; row < srcdet->rowCount(); ++row) {
        const QTableWidgetItem* item = srcdet->item(row, 1);
        cells << (item ? item->text() : QString());
    }
    return cells;
}

bool Screen3SourceDialog::storeRows()
{
    if (const QString message = storeSourceRows(sourceType, valueCells(), values); !message.isEmpty()) {
        prompter().message(message, Prompter::Icon::Warning);
        return false;
    }
    return true;
}

void Screen3SourceDialog::reject()
{
    const bool isChanged = valueCells() != shownCells || isTypingNewValue(*srcdet);
    // No command has taken what is being typed: the question's Yes takes it first.
    const auto save = [this] { return commitTypedTexts(this) && storeRows(); };
    if (!isChanged || settleUnsavedEdits(fieldPlace(srcdet, {}), save)) {
        QDialog::reject();
    }
}
