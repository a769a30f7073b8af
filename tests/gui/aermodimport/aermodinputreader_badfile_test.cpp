// Files the import refuses: each gives its message with the line at fault, and the run base
// and project folder stay as they were.

#include "importfixture.h"

#include <QDirIterator>
#include <QSqlRecord>

#include <functional>

namespace {

QByteArray fileOf(const QStringList& lines)
{
    // The last line gets its line end too, and Latin-1 keeps the control characters of the cases
    // as single bytes. An empty list would still give one line end, not an empty file.
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

// A small complete file; a case changes one of its lines.
QStringList validLines()
{
    return {"** A hand-made input file",
            "CO STARTING",
            "   MODELOPT CONC FLAT",
            "   POLLUTID SO2",
            "   AVERTIME 1",
            "   RUNORNOT RUN",
            "CO FINISHED",
            "SO STARTING",
            "   LOCATION STK1 POINT 0 0 0",
            "   SRCPARAM STK1 1 10 300 5 1",
            "   SRCGROUP ALL",
            "SO FINISHED",
            "RE STARTING",
            "   GRIDCART CAR1 STA",
            "   GRIDCART CAR1 XYINC 0 3 100 0 3 100",
            "   GRIDCART CAR1 ELEV 1 10 20 30",
            "   GRIDCART CAR1 END",
            "   DISCCART 100 200",
            "RE FINISHED",
            "ME STARTING",
            "   SURFFILE met/day.sfc",
            "   PROFFILE met/day.pfl",
            "   SURFDATA 1 2016",
            "   UAIRDATA 2 2016",
            "   PROFBASE 0",
            "   STARTEND 16 1 1 1 16 12 31 24",
            "ME FINISHED",
            "OU STARTING",
            "   RECTABLE 1 FIRST",
            "OU FINISHED"};
}

// Every row of the tables an import writes, and every file of the project folder.
QString snapshot(ImportFixture& run)
{
    QString text;
    for (const char* table : {"cotab", "source", "srcdeps", "srchour", "srcverts", "depos"}) {
        QSqlQuery query(run.runbase->database());
        // Sorting by the first column makes two snapshots comparable; a failed query is reported
        // here and adds no rows.
        EXPECT_TRUE(query.exec(QString("SELECT * FROM ") + table + " ORDER BY 1")) << table << query.lastError().text().toStdString();
        while (query.next()) {
            for (int i = 0; i < query.record().count(); ++i) {
                text += query.value(i).toString() + '|';
            }
            text += '\n';
        }
    }
    QDirIterator files(run.projectDir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // A file is represented by its path and size, so a new, removed or resized file changes
        // the snapshot.
        text += file + ' ' + QString::number(QFileInfo(file).size()) + '\n';
    }
    return text;
}

} // namespace

TEST(AermodInputReaderBadFile, MessageWithTheLineAndNothingChanged)
{
    // The name A21112 in the text is the last argument given to ImportRunInput below; the two must
    // agree.
    static const char kNoStart[] =
        "This file is not a valid input file for A21112: no line reads CO STARTING, where AERMOD's input begins.";
    struct Case
    {
        const char* message;
        // Edits a fresh copy of the valid lines, so the one change is what the message has to be
        // about.
        std::function<void(QStringList&)> change;
    };
    const Case cases[] = {
        {"This file is not a valid input file!", [](QStringList& lines) { lines.clear(); }},
        {kNoStart, [](QStringList& lines) { lines[1] = "** no control pathway"; }},
        // Line 1 sets the columns of every line: an indented CO STARTING below it is no start.
        {kNoStart, [](QStringList& lines) { lines[1] = "  CO STARTING"; }},
        {"Error in Path Designator at line # 2", [](QStringList& lines) { lines.insert(1, "XX something"); }},
        {"Inverted statement order at line # 8", [](QStringList& lines) { lines[7] = "SO LOCATION STK1 POINT 0 0 0"; }},
        {"Duplicate key at line # 12", [](QStringList& lines) { lines[11] = "RE STARTING"; }},
        {"Duplicate keyword at line # 14", [](QStringList& lines) { lines[13] = "   STARTING"; }},
        {"Incorrect key at line # 5", [](QStringList& lines) { lines[4] = "   AVERAGES 1"; }},
        {"Incorrect model option at line # 3", [](QStringList& lines) { lines[2] = "   MODELOPT CONC NOSUCH"; }},
        {"Incomplete data at line # 10", [](QStringList& lines) { lines[9] = "   SRCPARAM STK9 1 10 300 5 1"; }},
        {"Incomplete data at line # 9", [](QStringList& lines) { lines[8] = "   LOCATION STK1 POINT 0"; }},
        {"Incomplete data at line # 10", [](QStringList& lines) { lines[9] = "   SRCPARAM STK1 1 10 300"; }},
        {"'x5' is not a valid floating point value at line # 10",
         [](QStringList& lines) { lines[9] = "   SRCPARAM STK1 1 10 300 x5 1"; }},
        {"Incomplete data at line # 4", [](QStringList& lines) { lines.insert(3, "   HALFLIFE"); }},
        {"Invalid network id at line # 14", [](QStringList& lines) { lines[13] = "   GRIDCART ../X STA"; }},
        // What the run keeps of a line reaches other programs' inputs, where it would add lines.
        {"Control character at line # 3", [](QStringList& lines) { lines[2] = "   MODELOPT CONC\x0b FLAT"; }},
        {"Control character at line # 21", [](QStringList& lines) { lines[20] = "   SURFFILE met/day\x1b.sfc"; }},
        {"Incorrect key at line # 19", [](QStringList& lines) { lines.insert(18, "   EVALPNTS 1 2"); }},
        {"'x' is not a valid integer value at line # 26",
         [](QStringList& lines) { lines[25] = "   STARTEND 16 1 1 1 16 12 31 x"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ImportFixture run;
        QStringList lines = validLines();
        c.change(lines);
        // The cleared case needs a file of zero bytes, which fileOf cannot give.
        run.writeFile("runs/in.inp", lines.isEmpty() ? QByteArray() : fileOf(lines));
        // Taken after the input file is written, so that file itself does not count as a change.
        const QString before = snapshot(run);
        EXPECT_FALSE(ImportRunInput(*run.runbase, run.projectDir(), "runs/in.inp", ImportFixture::kNewRunId, "A21112"));
        // Messages are joined with a bar, so a second message would fail the comparison as much as
        // a wrong one.
        EXPECT_EQ(run.env.prompter().texts().join('|').toStdString(), c.message);
        EXPECT_EQ(snapshot(run).toStdString(), before.toStdString());
        QSqlQuery check(run.runbase->database());
        // SQLite answers this check with a single row "ok" when it finds the database sound, so a
        // refused import must not leave it damaged either.
        ASSERT_TRUE(check.exec("PRAGMA integrity_check") && check.next());
        EXPECT_EQ(check.value(0).toString().toStdString(), "ok");
    }
}

// Where the control pathway starts and the columns a file uses are AERMOD's to say: it reads
// these as the file above.
TEST(AermodInputReaderBadFile, WhatAermodReadsIsRead)
{
    struct Case
    {
        const char* what;
        std::function<void(QStringList&)> change;
    };
    // Unlike the refused files, these keep all the statements and vary just the comments before
    // them or the column they start in.
    const Case cases[] = {
        {"CO STARTING on line 1", [](QStringList& lines) { lines.removeFirst(); }},
        {"twenty comment lines first",
         [](QStringList& lines) {
             for (int i = 0; i < 20; ++i) {
                 lines.insert(1, "**");
             }
         }},
        {"every line two columns in",
         [](QStringList& lines) {
             lines.removeFirst();
             for (QString& line : lines) {
                 line.prepend("  ");
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportFixture run;
        QStringList lines = validLines();
        c.change(lines);
        ASSERT_TRUE(run.import(fileOf(lines))) << run.env.prompter().texts().join('|').toStdString();
        // One value from each of three pathways shows the file was read through: FLAT from
        // MODELOPT, CAR1 from GRIDCART and 24, the last number of STARTEND.
        EXPECT_EQ(run.newRunValue("TERRHGTS").toString().toStdString(), "FLAT");
        EXPECT_EQ(run.newRunValue("GCNAME").toString().toStdString(), "CAR1");
        EXPECT_EQ(run.newRunValue("ENDHOUR").toString().toStdString(), "24");
    }
}

// The base for the refused files: since the unchanged lines import without a message, a message
// there comes from the changed line.
TEST(AermodInputReaderBadFile, TheValidFileIsRead)
{
    ImportFixture run;
    ASSERT_TRUE(run.import(fileOf(validLines()))) << run.env.prompter().texts().join('|').toStdString();
    EXPECT_TRUE(run.env.prompter().texts().isEmpty());
    // Without terrain AERMOD reads no heights of a point: none is stored, not a missing value.
    EXPECT_EQ(readAll(run.path("rec/2dca.dca")), "     100.0     200.0 \r\n");
    // XYINC sets x and y to 0, 100 and 200, nine points in all, but the one ELEV row gives heights
    // for y 0 alone; the file holds those three points with 10, 20 and 30.
    EXPECT_EQ(readAll(run.path("rec/CAR1.rpg")),
              "       0.0       0.0      10.0 \r\n     100.0       0.0      20.0 \r\n     200.0       0.0      30.0 \r\n");
}
