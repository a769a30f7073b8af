#pragma once
// Whether a run's input file still is what Create Input File would write: the run base
// records each change of the data the writer reads, and the plant base each change of its
// background values, whichever run base made it (projectdb/runchanges.h); the files whose
// lines the writer copies in are compared by their time.

#include <QSqlDatabase>
#include <QString>

inline const QString kInputOlderThanPages = "the pages changed after the input file was created: Create Input File again";

// True when the run's input file exists, its creation is recorded, and its stored data
// changed after it was created, or a receptor, building downwash or hourly emission file the
// writer reads changed after it. A hand edit of the input file changes neither. False
// without an input file, or for one whose creation is not recorded (made before the run base
// kept stamps): it runs as ever until Create Input File makes it again.
bool isInputOlderThanPages(const QSqlDatabase& db, const QString& projectDir, const QString& runId,
                           const QString& runFile);
