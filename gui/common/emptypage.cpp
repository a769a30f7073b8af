#include "emptypage.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

void addEmptyNotice(QWidget* widget, const QString& title)
{
    QLayout* layout = widget->layout() ? widget->layout() : new QVBoxLayout(widget);
    auto* note = new QLabel(title + "\n\nThis part of Brevolan is not available in this version.",
                            widget);
    note->setAlignment(Qt::AlignCenter);
    note->setObjectName("emptyNotice");
    layout->addWidget(note);
}

QWidget* addEmptySheet(QTabWidget* pages, const QString& caption)
{
    auto* sheet = new QWidget(pages);
    pages->addTab(sheet, caption);
    addEmptyNotice(sheet, caption);
    return sheet;
}

void setUpEmptyDialog(QDialog* dialog, const QString& caption)
{
    dialog->setWindowTitle(caption);
    addEmptyNotice(dialog, caption);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialog->layout()->addWidget(buttons);
    dialog->resize(480, 240);
}
