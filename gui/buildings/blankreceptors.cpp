#include "blankreceptors.h"

#include "buildings/boundary.h"
#include "buildings/receptorfile.h"
#include "common/projectpath.h"
#include "common/textfilereader.h"

#include <QFileInfo>
#include <QSqlRecord>

QString blankTargetFile(BlankTarget target, const QSqlRecord& run)
{
    switch (target) {
    case BlankTarget::RegularCartesian:
        return receptorFileName(ReceptorKind::RegularCartesian, run.value("GCNAME").toString());
    case BlankTarget::RegularPolar:
        return receptorFileName(ReceptorKind::RegularPolarConverted, run.value("GPNAME").toString());
    case BlankTarget::DiscreteCartesian:
        return run.value("GDCFILNAM").toString();
    case BlankTarget::DiscretePolar:
        return replaceExtension(run.value("GDPFILNAM").toString(), ".dpc");
    }
    return {};
}

GridOutcome BlankReceptors(const QString& projectDir, const QString& boundFil,
                           const QString& receptorFile)
{
    if (boundFil.trimmed().isEmpty()) {
        return {false, "Boundary File is Not Defined", {}};
    }
    if (!QFileInfo(nativePath(projectDir, boundFil)).isFile()) {
        return {false, "Boundary File does not Exist", {}};
    }
    Boundary boundary;
    QString error;
    QStringList badNumbers;
    if (!boundary.LoadBoundary(nativePath(projectDir, boundFil), error, badNumbers)) {
        return {false, error, {}};
    }
    if (boundary.distinctVertices() < 3) {
        return {false, "The Boundary File " + boundFil + " does not hold three distinct points.", {}};
    }
    const QString path = nativePath(projectDir, receptorFile);
    QStringList lines;
    if (receptorFile.trimmed().isEmpty() || !QFileInfo(path).isFile() || !readTextLines(path, lines)) {
        return {false, "File " + receptorFile + " does not Exist", {}};
    }
    if (lines.isEmpty()) {
        return {false, "No Data in the File", {}};
    }
    const int removed = boundary.RemoveInsidePoints(lines, badNumbers);
    const QString backup = nativePath(projectDir, replaceExtension(receptorFile, ".bak"));
    if (const WriteResult written = writeReceptorLines(path, lines, backup); !written.ok) {
        return {false, written.error, {}};
    }
    QStringList messages;
    if (removed > 0) {
        messages << QString("Total of %1 points have been removed").arg(removed);
    }
    if (!badNumbers.isEmpty()) {
        messages << conversionSummary(badNumbers);
    }
    return {true, messages.join('\n'), receptorFile};
}
