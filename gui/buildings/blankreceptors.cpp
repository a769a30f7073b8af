/*
 * Drops the receptors inside the plant boundary from a receptor file and writes the rest back,
 * with a backup. Both blanking functions load the boundary first, then the receptor lines, and
 * give up with a message before anything is written if either step fails. The loading helpers
 * return an optional text in which a value means failure and nullopt means success. One list of
 * unreadable numbers runs through boundary and receptor parsing and ends in the final message, so
 * such numbers are reported without stopping the work.
 */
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
        return run.value("GDPFILNAM").toString();
    }
    // Reached only for a value outside the four enumerators; the empty name then fails as a file
    // that does not exist.
    return {};
}

namespace {

// The run's boundary as a closed ring, or the message why there is none.
std::optional<QString> loadBoundary(const QString& projectDir, const QString& boundFil, Boundary& boundary,
                                    QStringList& badNumbers)
{
    if (boundFil.trimmed().isEmpty()) {
        return "Boundary File is Not Defined";
    }
    if (!QFileInfo(nativePath(projectDir, boundFil)).isFile()) {
        return "Boundary File does not Exist";
    }
    QString error;
    if (!boundary.LoadBoundary(nativePath(projectDir, boundFil), error, badNumbers)) {
        return error;
    }
    // Fewer than three distinct points enclose no area, so the inside test would have nothing to
    // decide. Repeated points do not count: A, B, A is refused.
    if (boundary.distinctVertices() < 3) {
        return "The Boundary File " + shownPath(boundFil) + " does not hold three distinct points.";
    }
    return std::nullopt;
}

// The lines of a receptor file, or the message why there are none.
std::optional<QString> receptorLines(const QString& projectDir, const QString& receptorFile, QStringList& lines)
{
    const QString path = nativePath(projectDir, receptorFile);
    // A blank name, a folder and a file that cannot be read all end in this same message.
    if (receptorFile.trimmed().isEmpty() || !QFileInfo(path).isFile() || !readTextLines(path, lines)) {
        return "File " + shownPath(receptorFile) + " does not Exist";
    }
    if (lines.isEmpty()) {
        return "No Data in the File";
    }
    return std::nullopt;
}

// Joins up to two parts with a line break. With 0 removed and no bad numbers the result is empty,
// which callers see as success with nothing to report.
QString removalMessage(int removed, const QStringList& badNumbers)
{
    QStringList messages;
    if (removed > 0) {
        messages << QString("Total of %1 points have been removed").arg(removed);
    }
    if (!badNumbers.isEmpty()) {
        messages << conversionSummary(badNumbers);
    }
    return messages.join('\n');
}

GridOutcome failed(const QString& message)
{
    return {false, message, {}};
}

} // namespace

GridOutcome BlankReceptors(const QString& projectDir, const QString& boundFil,
                           const QString& receptorFile)
{
    Boundary boundary;
    QStringList badNumbers;
    if (const auto problem = loadBoundary(projectDir, boundFil, boundary, badNumbers)) {
        return failed(*problem);
    }
    QStringList lines;
    if (const auto problem = receptorLines(projectDir, receptorFile, lines)) {
        return failed(*problem);
    }
    // Edits lines in place, so what is written below is already the reduced list.
    const int removed = boundary.RemoveInsidePoints(lines, badNumbers);
    const QString backup = nativePath(projectDir, replaceExtension(receptorFile, ".bak"));
    if (const WriteResult written = writeReceptorLines(nativePath(projectDir, receptorFile), lines, backup);
        !written.ok) {
        return failed(written.error);
    }
    return {true, removalMessage(removed, badNumbers), receptorFile};
}

GridOutcome BlankDiscretePolar(const GridContext& context, const QSqlRecord& run)
{
    Boundary boundary;
    QStringList badNumbers;
    if (const auto problem = loadBoundary(context.projectDir, run.value("BOUNDFIL").toString(), boundary, badNumbers)) {
        return failed(*problem);
    }
    const QString polarFile = blankTargetFile(BlankTarget::DiscretePolar, run);
    QStringList lines;
    if (const auto problem = receptorLines(context.projectDir, polarFile, lines)) {
        return failed(*problem);
    }
    // The centre is looked up before the loop, as distances and directions mean nothing without
    // it; an unknown source leaves both files as they were.
    const QString sourceId = run.value("GDPSOURCE").toString();
    const auto origin = sourceCentre(context.database, context.runId, sourceId);
    if (!origin) {
        return failed("Source " + sourceId + ", the centre of the discrete polar receptors, is not a source of this run.");
    }
    QStringList kept;
    QStringList converted;
    for (const QString& line : lines) {
        const PlanePoint p = polarToCartesian(origin->first, origin->second, receptorNumber(line, 1, badNumbers),
                                              receptorNumber(line, 2, badNumbers));
        // Only a result of 1 removes the line; any other result keeps it. Both lists grow
        // together, so line n of the converted file is the same receptor as line n of the polar
        // file.
        if (boundary.InsideByWinding(p.x, p.y) != 1) {
            // The original text is kept, not rebuilt from the parsed numbers, so the polar file
            // loses no digits or extra fields.
            kept << line;
            converted << receptorLine({p.x, p.y});
        }
    }
    const QString backup = nativePath(context.projectDir, replaceExtension(polarFile, ".bak"));
    const QString convertedFile = replaceExtension(polarFile, ".dpc");
    // Only the polar file gets a backup; the converted one can be derived again from it.
    for (const WriteResult& written :
         {writeReceptorLines(nativePath(context.projectDir, polarFile), kept, backup),
          writeReceptorLines(nativePath(context.projectDir, convertedFile), converted)}) {
        if (!written.ok) {
            return failed(written.error);
        }
    }
    // The count is the difference in lines: 10 read and 7 kept reports 3 removed.
    return {true, removalMessage(int(lines.size() - kept.size()), badNumbers), polarFile};
}

QString regularGridBlankingText(BlankTarget target)
{
    // Every target but RegularCartesian gets the polar wording, so this is meant for the two
    // regular targets only.
    const QString kind = target == BlankTarget::RegularCartesian ? "Cartesian" : "polar";
    return "A regular " + kind + " grid cannot be blanked: AERMOD computes every point of the grid from "
           "its settings on this page. Blank a discrete " + kind + " grid instead.";
}
