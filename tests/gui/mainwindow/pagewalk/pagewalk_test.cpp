// Every page of the main window's page host, on a 1366 x 768 screen: the window keeps to the
// screen, and each page's last control (on every tab of a tabbed page) can be scrolled into
// view. The walk takes the pages from the host, so pages added later are walked too. The
// AERMET job window is walked the same way at its default size.

#include "desk.h"

#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "met/aermetwindow.h"
#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "testenvironment.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSqlQuery>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

// The control shown lowest on the page; null for a page without controls.
QWidget* lastControl(QWidget* page)
{
    QWidget* last = nullptr;
    int lastBottom = -1;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!isControl(widget) || !widget->isVisibleTo(page)) {
            continue;
        }
        const int bottom = widget->mapTo(page, QPoint(0, widget->height())).y();
        if (bottom > lastBottom) {
            last = widget;
            lastBottom = bottom;
        }
    }
    return last;
}

// A bound on the window manager's answer to a resize; a loaded machine answers late.
constexpr int kWindowManagerWaitMs = 30000;

std::string text(const QRect& rect)
{
    return QString("%1x%2%3%4%5%6")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x() < 0 ? "" : "+")
        .arg(rect.x())
        .arg(rect.y() < 0 ? "" : "+")
        .arg(rect.y())
        .toStdString();
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
    }
}

class PageWalk
{
public:
    PageWalk()
    {
        oldDir = QDir::currentPath();
        const QString databaseDir = env.filePath("brv_Databases");
        QDir().mkpath(databaseDir);
        {
            std::unique_ptr<RunBase> base = makeRunBase(databaseDir, "site");
            addRun(*base, "    1", "MULTI");
            // A model version opens every tab of the run control page.
            EXPECT_TRUE(QSqlQuery(base->database()).exec("UPDATE cotab SET MODEL = 'A22112'"));
        }
        writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI",
                     "[LASTUSED]\nDATABASE=site\n");
        window = createApplicationForms();
        window->FormActivate(); // the X server activates the window later, on its own time
        window->ConnecttoDatabase1Click();
        defaultSize = window->size();
        // Maximised by the window manager: the frame covers the screen and the window lies
        // within it (the manager may keep a border just off the screen). A window that cannot
        // shrink to the screen stays wider or taller, and the checks below say so.
        const QRect screen = window->screen()->availableGeometry();
        const auto isMaximised = [this, screen] {
            return window->isMaximized() && window->frameGeometry().contains(screen)
                && screen.contains(window->geometry());
        };
        // The request is made again while unanswered: under load the window manager can miss
        // one made while the previous walk's window is still going away.
        bool maximised = false;
        for (int attempt = 0; attempt < 10 && !maximised; ++attempt) {
            window->showMaximized();
            maximised = QTest::qWaitFor(isMaximised, kWindowManagerWaitMs / 10);
        }
        EXPECT_TRUE(maximised) << "maximised " << window->isMaximized() << ", frame "
                               << text(window->frameGeometry()) << ", window "
                               << text(window->geometry()) << ", screen " << text(screen);
        settle();
    }

    ~PageWalk()
    {
        window.reset();
        QDir::setCurrent(oldDir);
    }

    // top: the window checked, the main window when null.
    void checkFitsTheScreen(const QString& where, const QWidget* top = nullptr) const
    {
        SCOPED_TRACE(where.toStdString());
        top = top ? top : window.get();
        const QRect screen = top->screen()->geometry();
        EXPECT_TRUE(screen.contains(top->geometry())) << text(top->geometry());
        EXPECT_LE(top->minimumSizeHint().width(), screen.width());
        EXPECT_LE(top->minimumSizeHint().height(), screen.height());
    }

    // The page's last control scrolled into view lies inside the visible part of the page.
    void checkLastControlReachable(QWidget* page, const QString& where, const QWidget* top = nullptr) const
    {
        SCOPED_TRACE(where.toStdString());
        QWidget* last = lastControl(page);
        if (!last) {
            return;
        }
        SCOPED_TRACE(last->objectName().toStdString());
        // The whole control, as a user scrolls to it, in every scroll area it sits in, the
        // innermost first (ensureWidgetVisible would settle for an edit's text cursor).
        for (QScrollArea* scroller : scrollAreasAround(last)) {
            const QRect area(last->mapTo(scroller->widget(), QPoint(0, 0)), last->size());
            scroller->ensureVisible(area.center().x(), area.center().y(), area.width() / 2 + 1,
                                    area.height() / 2 + 1);
            settle();
        }
        checkInView(last, top);
    }

    // Shown whole: inside every scroll area around it and inside the window.
    void checkInView(QWidget* widget, const QWidget* top = nullptr) const
    {
        top = top ? top : window.get();
        for (QScrollArea* scroller : scrollAreasAround(widget)) {
            QWidget* visible = scroller->viewport();
            const QRect shown(widget->mapTo(visible, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(visible->rect().contains(shown))
                << "at " << shown.y() << ".." << shown.bottom() << ", visible height "
                << visible->height();
        }
        EXPECT_TRUE(top->rect().contains(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())));
    }

    static QList<QScrollArea*> scrollAreasAround(QWidget* widget)
    {
        QList<QScrollArea*> areas;
        for (QWidget* above = widget->parentWidget(); above; above = above->parentWidget()) {
            if (auto* scroller = qobject_cast<QScrollArea*>(above);
                scroller && scroller->widget() && scroller->widget()->isAncestorOf(widget)) {
                areas << scroller;
            }
        }
        return areas;
    }

    // The sheet of the host holding the page named name, made current.
    QWidget* showSheet(const QString& name) const
    {
        for (int index = 0; index < window->pcControl->count(); ++index) {
            if (window->pcControl->widget(index)->objectName() == name) {
                window->pcControl->setCurrentIndex(index);
                settle();
            }
        }
        return window->pcControl->currentWidget();
    }

    TestEnvironment env;
    QString oldDir;
    std::unique_ptr<MainWindow> window;
    QSize defaultSize;
};

} // namespace

TEST(PageWalk, EveryPageFitsA1366x768Screen)
{
    PageWalk walk;
    MainWindow& window = *walk.window;
    ASSERT_EQ(window.screen()->geometry().size(), QSize(1366, 768));
    ASSERT_TRUE(window.connected) << walk.env.prompter().texts().join(" | ").toStdString();
    QStackedWidget* host = window.pcControl;
    for (int index = 0; index < host->count(); ++index) {
        QWidget* sheet = host->widget(index);
        host->setCurrentWidget(sheet);
        settle();
        const QString name = sheet->objectName();
        walk.checkFitsTheScreen(name);
        auto* scroller = sheet->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
        QWidget* page = scroller ? scroller->widget() : sheet;
        const QList<QTabWidget*> tabbed =
            page->findChildren<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (tabbed.isEmpty()) {
            Desk::snapshot("page-" + name);
            walk.checkLastControlReachable(page, name);
            continue;
        }
        for (QTabWidget* tabs : tabbed) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                if (!tabs->isTabVisible(tab)) {
                    continue;
                }
                tabs->setCurrentIndex(tab);
                settle();
                ASSERT_EQ(tabs->currentIndex(), tab) << tabs->tabText(tab).toStdString();
                const QString where = name + " / " + tabs->tabText(tab);
                Desk::snapshot("page-" + name + "-" + tabs->tabText(tab));
                walk.checkFitsTheScreen(where);
                walk.checkLastControlReachable(page, where);
                SCOPED_TRACE("the tab bar, after scrolling to the last control");
                walk.checkInView(tabs->tabBar());
            }
        }
    }
    EXPECT_EQ(walk.env.prompter().texts(), QStringList());
}

TEST(PageWalk, AermetWindowFitsA1366x768Screen)
{
    PageWalk walk;
    AermetWindow& aermet = *aermetWindow;
    aermet.show();
    settle();
    walk.checkFitsTheScreen("Aermet", &aermet);
    for (int node = 0; node < aermet.ctJob->topLevelItemCount() - 1; ++node) {
        aermet.ctJob->setCurrentItem(aermet.ctJob->topLevelItem(node));
        settle();
        QWidget* page = aermet.currentPage();
        const QString name = aermet.ctJob->topLevelItem(node)->text(0).trimmed();
        ASSERT_NE(page, nullptr) << name.toStdString();
        const QList<QTabWidget*> tabbed = page->findChildren<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
        if (tabbed.isEmpty()) {
            walk.checkLastControlReachable(page, name, &aermet);
        }
        for (QTabWidget* tabs : tabbed) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                tabs->setCurrentIndex(tab);
                settle();
                walk.checkLastControlReachable(page, name + " / " + tabs->tabText(tab), &aermet);
            }
        }
    }
    aermet.hide();
}

// Pages that need no sideways scrolling: the source types at the main window's default size,
// the buildings in a maximised window.
TEST(PageWalk, SourceTypesAndBuildingsShowWhole)
{
    PageWalk walk;
    MainWindow& window = *walk.window;
    QWidget* buildings = walk.showSheet("tabBuilding");
    for (QScrollArea* scroller : buildings->findChildren<QScrollArea*>()) {
        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
    }

    window.showNormal();
    window.resize(walk.defaultSize);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == walk.defaultSize; }, kWindowManagerWaitMs));
    settle();
    QWidget* sources = walk.showSheet("tabSource");
    QTableWidget* types = nullptr;
    for (QTableWidget* table : sources->findChildren<QTableWidget*>()) {
        if (table->horizontalHeaderItem(0) && table->horizontalHeaderItem(0)->text() == "Type") {
            types = table;
        }
    }
    ASSERT_NE(types, nullptr);
    walk.checkInView(types);
}
