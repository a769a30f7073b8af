// Every window of the program at its default size on a 1366 x 768 screen under a window
// manager: framed, it fits the screen and lies on it, and it can be made no smaller than its
// layout needs while fitting. Each window is made as its opener makes it, over a run base
// with a MULTI run, a plant and a source.

#include "desk.h"

#include "mainwindow/runcontrolpage_core.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/startup.h"
#include "mainwindow/windowcatalog.h"
#include "projectdb/runbase.h"
#include "runbasefixture.h"
#include "../bringintoview.h"
#include "common/modal.h"
#include "testenvironment.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

struct Window
{
    QString name;
    std::function<std::unique_ptr<QWidget>()> make;
};

class WindowWalk
{
public:
    WindowWalk()
    {
        const QString databaseDir = env.filePath("brv_Databases");
        QDir().mkpath(databaseDir);
        {
            std::unique_ptr<RunBase> base = makeRunBase(databaseDir, "site");
            addRun(*base, "    1", "MULTI");
            QSqlQuery query(base->database());
            for (const char* statement :
                 {"UPDATE cotab SET MODEL = 'A22112', PLANT = 'MILL', RUNFILE = 'runs\\site.inp', "
                  "BKGFLAG = 'SHRDOW7'",
                  "INSERT INTO plant.plant (ID, name, lat, long) VALUES ('MILL', 'Mill', 36.0, -84.0)",
                  "INSERT INTO source (RUNID, SRCID, SRCTP, XS, YS, NVERTS) "
                  "VALUES ('    1', 'STK1', 'AREAPOLY', 0, 0, 3)"}) {
                EXPECT_TRUE(query.exec(statement)) << statement;
            }
        }
        writeFixture(env.configDir() + "/Wendlock/Brevolan/Brevolan.INI", "[LASTUSED]\nDATABASE=site\n");
        window = createApplicationForms();
        window->FormActivate();
        window->ConnecttoDatabase1Click();
        EXPECT_TRUE(ensureDeposRow(runbase().database(), "    1").isEmpty());
        opening = std::make_unique<WindowOpening>(*window);
    }

    ~WindowWalk()
    {
        opening.reset();
        window.reset();
        QDir::setCurrent(oldDir);
    }

    RunBase& runbase() const { return *window->Runbase; }

    // Every window of the program, made as its opener makes it; the pages stay in the main
    // window, which the walks show.
    std::vector<Window> windows()
    {
        std::vector<Window> made;
        for (const WindowEntry& entry : windowCatalog()) {
            if (entry.ownsWindow()) {
                made.push_back({entry.className, [this, &entry] {
                                    return std::unique_ptr<QWidget>(entry.open(*opening));
                                }});
            }
        }
        return made;
    }

    TestEnvironment env;
    const QString oldDir = QDir::currentPath();
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<WindowOpening> opening;
};

void settle(QWidget& widget)
{
    // A console whose program has already ended closes itself, maybe before it is exposed.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget) || !widget.isVisible()) << widget.windowTitle().toStdString();
    for (int round = 0; round < 5; ++round) {
        QApplication::processEvents();
    }
}

} // namespace

TEST(WindowWalk, EveryWindowFitsA1366x768Screen)
{
    WindowWalk walk;
    ASSERT_TRUE(walk.window->connected) << walk.env.prompter().texts().join(" | ").toStdString();
    MainWindow* main = walk.window.get();
    const QRect screen = main->screen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    // The windows' own complaints about the walk's bare fixture are not what it looks at.
    walk.env.prompter().onUnexpected = {};
    for (const Window& shown : walk.windows()) {
        SCOPED_TRACE(shown.name.toStdString());
        std::unique_ptr<QWidget> made = shown.make();
        made->show();
        settle(*made);
        Desk::snapshot("window-" + shown.name);
        const QRect frame = made->frameGeometry();
        EXPECT_LE(frame.width(), screen.width());
        EXPECT_LE(frame.height(), screen.height());
        EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                            << frame.height();
        EXPECT_LE(made->minimumSizeHint().height(), screen.height());
        EXPECT_LE(made->minimumSizeHint().width(), screen.width());
        made->close();
    }
}

namespace {

// The files under folder, each with its size and time, but the run bases and the settings:
// Enter may hand a field's text to the run base as leaving it does.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (!file.filePath().contains(".s3db") && !file.filePath().contains("/.config/")) {
            files << file.filePath() + " " + QString::number(file.size()) + " "
                    + file.lastModified().toString(Qt::ISODateWithMs);
        }
    }
    files.sort();
    return files;
}

bool isField(QWidget* widget)
{
    if (qobject_cast<QHeaderView*>(widget) || qobject_cast<QPlainTextEdit*>(widget)
        || qobject_cast<QTextEdit*>(widget)) {
        return false; // Enter is a new line there
    }
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
        || qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
        || qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
}

} // namespace

// Enter in any field of any window, a grid cell among them, starts none of its commands (an
// export, a save, a run: nothing is written, no window opens) and closes nothing; only a plain
// input dialog answers Enter with the default it chose (OK, Search, Select), and even there no
// file is written.
TEST(WindowEnter, EnterInAnyFieldOfAWindowStartsNoCommand)
{
    WindowWalk walk;
    ASSERT_TRUE(walk.window->connected) << walk.env.prompter().texts().join(" | ").toStdString();
    walk.env.prompter().onUnexpected = {};
    for (const Window& made : walk.windows()) {
        SCOPED_TRACE(made.name.toStdString());
        std::unique_ptr<QWidget> window = made.make();
        auto* dialog = qobject_cast<QDialog*>(window.get());
        if (!dialog) {
            continue; // a main window: Enter clicks no button there
        }
        const QStringList filesBefore = filesUnder(walk.env.path());
        walk.env.prompter().clear();
        QStringList opened;
        int depth = 0;
        installModalHandler([&](QDialog& shown) {
            if (depth > 0) {
                opened << shown.windowTitle();
                return int(QDialog::Rejected);
            }
            ++depth;
            shown.show();
            settle(shown);
            const QList<QPushButton*> buttons = shown.findChildren<QPushButton*>();
            const bool hasDefault =
                std::any_of(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->isDefault(); });
            for (QWidget* field : shown.findChildren<QWidget*>()) {
                if (!shown.isVisible()) {
                    break;
                }
                if (!isField(field)) {
                    continue;
                }
                bringIntoView(field, &shown);
                if (!field->isVisible() || !field->isEnabled()) {
                    continue;
                }
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Return);
                EXPECT_TRUE(hasDefault || shown.isVisible())
                    << "Enter in " << field->metaObject()->className() << " "
                    << field->objectName().toStdString() << " closed the window";
            }
            --depth;
            shown.hide();
            return shown.result();
        });
        showModal(*dialog);
        installModalHandler({});
        EXPECT_EQ(opened, QStringList());
        EXPECT_EQ(filesUnder(walk.env.path()), filesBefore);
    }
}
