#include "sources.h"

#include "common/emptypage.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

Tfrmsource::Tfrmsource(QWidget* owner)
    : QWidget(owner)
{
    setWindowTitle("Sources");
    JvPageControl1 = new QTabWidget(this);
    srclist = addEmptySheet(JvPageControl1, "Sources in Run");
    navStack = new QWidget(srclist);
    srclist->layout()->addWidget(navStack);
    mdelete = new QAction("Delete selected Source", this);
    ClearallSources1 = new QAction("Clear all Sources", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(JvPageControl1);
}

void Tfrmsource::RefreshTypeCounts()
{
}

void Tfrmsource::ClearTypeCounts()
{
}

void Tfrmsource::SelectFirstSourceType()
{
}

void Tfrmsource::JvPageControl1Change(QObject* /*sender*/)
{
}
