#pragma once
// A run base with the writer's fixture run "    1" and a new, empty run "    2" that files
// are imported into, and the comparison of a written file with the file it came from.

#include "aermodimport/Inputread.h"
#include "runinputfixture.h"

#include <QRegularExpression>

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
