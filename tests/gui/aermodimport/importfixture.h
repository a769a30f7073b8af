#pragma once
// A run base with the writer's fixture run "    1" and a new, empty run "    2" that files
// are imported into, and the comparison of a written file with the file it came from.

#include "aermodimport/aermodinputreader.h"
#include "runinputfixture.h"

#include <QRegularExpression>

// Lines a small file adds to each pathway besides what a run needs.
struct Pathways
{
    QStringList co{}, so{}, re{}, me{}, ou{}, more{};
};

// A small file whose pathways hold the given lines besides what a run needs.
inline QByteArray fileWith(const Pathways& p, const QString& header = "** header")
{
    QStringList lines = {header, "CO STARTING", "   POLLUTID SO2", "   AVERTIME 1 24 PERIOD"};
    lines << p.co << "CO FINISHED" << "SO STARTING" << "   LOCATION STK1 POINT 0 0 0" << "   SRCPARAM STK1 1 10 300 5 1"
          << p.so << "SO FINISHED" << "RE STARTING" << p.re << "RE FINISHED" << "ME STARTING"
          << "   SURFFILE met/day.sfc" << "   PROFFILE met/day.pfl" << "   STARTEND 16 1 1 1 16 12 31 24" << p.me
          << "ME FINISHED" << "OU STARTING" << p.ou << "OU FINISHED" << p.more;
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

class ImportFixture : public RunFixture
{
public:
    static constexpr const char* kNewRunId = "    2";

    ImportFixture()
    {
        addRun(*runbase, kNewRunId, "");
        setCotab({{"MODEL", "A23132"}}, kNewRunId);
    }

    QVariant newRunValue(const QString& column)
    {
        QSqlQuery query(runbase->database());
        query.prepare("SELECT " + column + " FROM cotab WHERE RUNID = ?");
        query.addBindValue(kNewRunId);
        EXPECT_TRUE(query.exec() && query.next()) << column.toStdString();
        return query.value(0);
    }

    // Imports text (written to runs/in.inp) into the new run.
    bool import(const QByteArray& text, const QString& model = "A23132")
    {
        writeFile("runs/in.inp", text);
        return ImportRunInput(*runbase, projectDir(), "runs\\in.inp", kNewRunId, model);
    }

    // Writes the new run's input file and returns it.
    QByteArray writeNewRun()
    {
        context.currentRunId = kNewRunId;
        context.runFile = "runs\\two.inp";
        const WriteRunInputResult result = WriteRunInput(context, false);
        EXPECT_TRUE(result.isWritten) << result.failure.toStdString() << " "
                                      << env.prompter().texts().join('|').toStdString();
        return readAll(path("runs/two.inp"));
    }
};
