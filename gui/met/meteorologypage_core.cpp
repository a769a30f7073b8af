/*
 * Reads what a run needs from a surface met file and judges a simulation period against it.
 * readSurfaceFileHead fetches three lines, from which surfaceFileColumns derives station ids and
 * years and stampOf cuts the first and last stamps. Periods and stamps both become an Instant, so
 * they compare as points in time however the year is written. periodOutsideFile chains these steps
 * once simulationPeriodProblem has found nothing against the period. For bringing files in,
 * metFileChoice only plans the copies, and replacedTargets must look at that plan before
 * copyMetFile carries it out.
 */
#include "meteorologypage_core.h"

#include "projectdb/fieldrules.h"

#include "common/calendaryear.h"
#include "common/textfilewriter.h"
#include "aermetjob.h"
#include "projectdb/textfields.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Strips \n and \r alike, so Windows and Unix files give the same text. Latin-1 turns each byte
// into one character, which keeps the column positions counted later equal to byte positions.
QString withoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r')) {
        line.chop(1);
    }
    return QString::fromLatin1(line);
}

// Lines of a met file are short; a damaged file without line ends is read no further.
constexpr qint64 kLongestLine = 64 * 1024;

// The last line of an open file, read backwards from its end.
QString lastLineOf(QFile& file)
{
    constexpr qint64 kChunkBytes = 4096;
    QByteArray tail;
    qint64 position = file.size();
    // Each round puts the preceding 4096 bytes in front of the tail until a line break shows up: a
    // file of 10000 bytes is first read from byte 5904. The size limit ends the search in a file
    // without breaks.
    while (position > 0 && tail.size() <= kLongestLine) {
        const qint64 start = std::max<qint64>(0, position - kChunkBytes);
        file.seek(start);
        tail.prepend(file.read(position - start));
        position = start;
        // Line ends closing the file are dropped from a copy before the search; otherwise a file
        // ending in a newline would give an empty last line.
        QByteArray body = tail;
        while (body.endsWith('\n') || body.endsWith('\r')) {
            body.chop(1);
        }
        const qsizetype newline = body.lastIndexOf('\n');
        // At position 0 the whole file is in hand; with no break found, newline is -1 and mid(0)
        // returns all of it.
        if (newline >= 0 || position == 0) {
            return withoutLineEnd(body.mid(newline + 1));
        }
    }
    return withoutLineEnd(tail);
}

// The id in the 8-character field after a label, as its first word; the rest of the header
// goes on after it. Headers made by hand leave the field shorter than 8 characters.
QString stationAfter(QString& rest, const QString& label)
{
    // A label that is not found puts k at the end, so the id and the rest both become empty and
    // later labels find nothing either.
    qsizetype k = rest.indexOf(label);
    if (k < 0) {
        k = rest.size();
    }
    // The labels are 6 characters long; 9 more cover a separating blank and the 8-character field.
    // "UA_ID: 00012345 SF_ID:" gives 00012345 and leaves "SF_ID:" in rest for the next call.
    const QString id = FieldAsText(rest.mid(k + 6, 9), 1, 1);
    rest = rest.mid(k + 6).trimmed();
    rest = rest.mid(id.size()).trimmed();
    return id;
}

// Comparisons use at; date and hour keep what was written for the messages, since hour 24 of 31
// December has its at on 1 January.
struct Instant
{
    QDateTime at;
    QDate date;
    int hour = 0;
};

// Year, month, day and hour (1 to 24) as an instant: hour 24 is the midnight ending the day.
std::optional<Instant> instantOf(const QString& year, const QString& month, const QString& day,
                                 const QString& hour)
{
    bool ok[4] = {};
    const int values[4] = {year.trimmed().toInt(&ok[0]), month.trimmed().toInt(&ok[1]),
                           day.trimmed().toInt(&ok[2]), hour.trimmed().toInt(&ok[3])};
    // A part that is no number arrives here as 0, so the flags are tested together with the date
    // before anything is returned. The hour's range is not tested: hour 30 would run on into the
    // next day, which is why period checks call isHour first.
    const QDate date(widenedYear(values[0], 50), values[1], values[2]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || !date.isValid()) {
        return std::nullopt;
    }
    return Instant{QDateTime(date, QTime(0, 0)).addSecs(qint64(values[3]) * 3600), date, values[3]};
}

// Field 4, the day of the year, is passed over because month and day already fix the date.
std::optional<Instant> stampInstant(const QString& stamp)
{
    return instantOf(FieldAsText(stamp, 1, 1), FieldAsText(stamp, 1, 2), FieldAsText(stamp, 1, 3),
                     FieldAsText(stamp, 1, 5));
}

// Text that is no number converts to 0 and so fails the range as well.
bool isHour(const QString& text)
{
    const int hour = text.trimmed().toInt();
    return hour >= 1 && hour <= 24;
}

// The data year of a line with four digits: AERMET 24142 writes two (up to 50 this
// century), AERMOD warns of a two-digit year in SURFDATA and UAIRDATA; later AERMET writes
// four. A first field that is no number is kept as its two characters.
QString dataYearOf(const QString& dataLine)
{
    const QString field = FieldAsText(dataLine, 1, 1);
    bool isNumber = false;
    const int year = field.toInt(&isNumber);
    // An empty line also takes this branch and gives an empty year, as for a file without data
    // lines.
    if (!isNumber || field.size() > 4) {
        return dataLine.left(2);
    }
    return QString::number(widenedYear(year, 50));
}

// Folders are compared as the file system names them: on Linux met and MET are two.
bool sameFolder(const QString& first, const QString& second)
{
    // The canonical path resolves links and relative parts but is empty for a folder that does not
    // exist; without the empty test two missing folders would count as the same.
    const QString firstPath = QFileInfo(first).canonicalFilePath();
    return !firstPath.isEmpty() && firstPath == QFileInfo(second).canonicalFilePath();
}

// "pfl" in the letter case of the surface file's extension, letter by letter (sfc: pfl,
// SFC: PFL, Sfc: Pfl).
QString profileExtension(const QString& surfaceName)
{
    const qsizetype dot = surfaceName.lastIndexOf('.');
    const QString surfaceExtension = dot < 0 ? QString() : surfaceName.mid(dot + 1);
    QString extension = "pfl";
    for (qsizetype i = 0; i < extension.size() && i < surfaceExtension.size(); ++i) {
        if (surfaceExtension[i].isUpper()) {
            extension[i] = extension[i].toUpper();
        }
    }
    return "." + extension;
}

} // namespace

std::optional<SurfaceFileHead> readSurfaceFileHead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.atEnd()) {
        return std::nullopt;
    }
    SurfaceFileHead head;
    head.header = withoutLineEnd(file.readLine(kLongestLine));
    if (!file.atEnd()) {
        head.secondLine = withoutLineEnd(file.readLine(kLongestLine));
    }
    // lastLineOf seeks for itself, so the reads above do not disturb it. In a file of one line,
    // lastLine is the header again.
    head.lastLine = lastLineOf(file);
    return head;
}

SurfaceStations surfaceStationsOf(const QString& header)
{
    // Upper case lets the labels match however they are written, and the ids come out in upper
    // case too. The three calls must keep this order because each shortens rest.
    QString rest = header.trimmed().toUpper();
    SurfaceStations stations;
    stations.upperAir = stationAfter(rest, "UA_ID:");
    stations.surface = stationAfter(rest, "SF_ID:");
    stations.onsite = stationAfter(rest, "OS_ID:");
    return stations;
}

QVector<std::pair<QString, QString>> surfaceFileColumns(const SurfaceFileHead& head)
{
    const SurfaceStations stations = surfaceStationsOf(head.header);
    const QString firstYear = dataYearOf(head.secondLine);
    const QString lastYear = dataYearOf(head.lastLine);
    // A file of no onsite station leaves the run none: AERMOD cautions at a SITEDATA station
    // the file does not name (W531).
    const bool hasOnsite = !stations.onsite.isEmpty();
    const QString onsiteFirstYear = hasOnsite ? firstYear : QString();
    const QString onsiteLastYear = hasOnsite ? lastYear : QString();
    return {{"USTAT", stations.upperAir}, {"SSTAT", stations.surface}, {"PSTAT", stations.onsite},
            {"UYEAR", firstYear},         {"SYEAR", firstYear},        {"PYEAR", onsiteFirstYear},
            {"SEYEAR", lastYear},         {"UEYEAR", lastYear},        {"PEYEAR", onsiteLastYear}};
}

QString stationNameColumn(const QString& column)
{
    return column == "SSTAT" || column == "USTAT" || column == "PSTAT" ? column + "NAME" : QString();
}

QString stampOf(const QString& dataLine)
{
    // Through the end of the fifth field: 15 columns with a two-digit year, 17 with four.
    static const QRegularExpression fiveFields(R"(^\s*(\S+\s+){4}\S+)");
    const QRegularExpressionMatch match = fiveFields.match(dataLine);
    // "2024  1  1   1  1" is 17 characters and is taken whole; the same stamp with year 24 is 15
    // and comes from the fixed columns, as does a line with fewer than five fields.
    return match.hasMatch() && match.capturedLength() > 15 ? match.captured() : dataLine.left(15);
}

QString periodPartRefusal(int index, int value)
{
    // Month, day and hour as the STARTEND keyword reads them, start and end alike.
    static const char* const kParts[] = {"cotab.STMON", "cotab.STDAY", "cotab.STHOUR"};
    const QString text = QString::number(value);
    // Start and end repeat the same four parts: index 4 is a year again, and index 5 leaves 1, the
    // month, and takes the STMON rule.
    if (index % 4 == 0) {
        const bool isYear = (value >= 0 && value <= 99) || (value >= 1900 && value <= 2099);
        return isYear ? QString() : "'" + text + "' is not a year: two digits, or four from 1900 to 2099";
    }
    return rangeRefusal(fieldRule(kParts[index % 4 - 1]), text, value);
}

QString simulationPeriodProblem(const QStringList& period)
{
    if (period.size() < 8 || std::any_of(period.begin(), period.end(), [](const QString& part) {
            return IsEmptyOrNull(part);
        })) {
        return {};
    }
    for (const QString& part : period) {
        bool isNumber = false;
        part.trimmed().toInt(&isNumber);
        if (!isNumber) {
            return "The simulation period holds '" + part.trimmed() + "', which is not a whole number";
        }
    }
    if (!isHour(period[3]) || !isHour(period[7])) {
        return "Hours must be between 1 and 24";
    }
    const std::optional<Instant> start = instantOf(period[0], period[1], period[2], period[3]);
    const std::optional<Instant> end = instantOf(period[4], period[5], period[6], period[7]);
    if (!start || !end) {
        return "The simulation period is not a valid date";
    }
    // An end equal to the start is accepted. Hour 24 of 1 January to hour 1 of 2 January is one
    // hour forward, although the hour number falls.
    if (end->at < start->at) {
        return "The simulation period ends (" + metDateText(end->date) + " " + QString::number(end->hour)
            + ") before it starts (" + metDateText(start->date) + " " + QString::number(start->hour) + ")";
    }
    return {};
}

std::optional<QString> periodMessage(const QStringList& period, const QString& firstStamp,
                                     const QString& lastStamp)
{
    const std::optional<Instant> first = stampInstant(firstStamp);
    const std::optional<Instant> last = stampInstant(lastStamp);
    if (!first || !last) {
        return QString("Met file could not be read");
    }
    // value() gives an empty text beyond the end of a short list, so fewer than eight parts stop
    // here and the indexing below stays in range.
    if (!isHour(period.value(3)) || !isHour(period.value(7))) {
        return QString("Hours must be between 1 and 24");
    }
    const std::optional<Instant> start = instantOf(period[0], period[1], period[2], period[3]);
    const std::optional<Instant> end = instantOf(period[4], period[5], period[6], period[7]);
    if (!start || !end) {
        return QString("The simulation period is not a valid date");
    }
    // Both limits belong to the file. Start is not compared with end here; periodOutsideFile has
    // that settled before it calls.
    if (start->at >= first->at && end->at <= last->at) {
        return std::nullopt;
    }
    return "Surface Met file start and end dates are " + metDateText(first->date) + " "
        + QString::number(first->hour) + " to " + metDateText(last->date) + " "
        + QString::number(last->hour);
}

QString profileTwinPath(const QString& surfacePath)
{
    const QFileInfo surface(surfacePath);
    const QString twin = ChangeFileExt(surfacePath, profileExtension(surface.fileName()));
    if (QFileInfo(twin).isFile()) {
        return twin;
    }
    const QString stem = ChangeFileExt(surface.fileName(), "");
    const QDir folder = surface.dir();
    // Reached when the expected name is not there, as with day.sfc beside day.PFL on a file system
    // that tells case apart. The stem must match exactly; only the extension may differ in case.
    for (const QString& entry : folder.entryList(QDir::Files)) {
        if (entry.startsWith(stem) && entry.mid(stem.size()).compare(".pfl", Qt::CaseInsensitive) == 0) {
            return folder.filePath(entry);
        }
    }
    return twin;
}

std::optional<QString> periodOutsideFile(const QStringList& period, const QString& surfacePath)
{
    const bool isComplete = period.size() == int(std::size(kPeriodColumns))
        && std::none_of(period.begin(), period.end(), [](const QString& part) { return IsEmptyOrNull(part); });
    if (!isComplete || !simulationPeriodProblem(period).isEmpty()) {
        return std::nullopt;
    }
    const std::optional<SurfaceFileHead> head = readSurfaceFileHead(surfacePath);
    if (!head) {
        return std::nullopt;
    }
    const QString firstStamp = stampOf(head->secondLine);
    const QString lastStamp = stampOf(head->lastLine);
    // With stamps and period both proven readable, the one message periodMessage can still return
    // is the file's dates.
    if (!stampInstant(firstStamp) || !stampInstant(lastStamp)) {
        return std::nullopt;
    }
    return periodMessage(period, firstStamp, lastStamp);
}

std::optional<QStringList> storedPeriodOf(const QSqlDatabase& database, const QString& runId)
{
    QSqlQuery query(database);
    // Values are read by position, so this column list must stay in the order of kPeriodColumns. A
    // null column becomes an empty text, meaning a part not set.
    query.prepare("SELECT STRTYR, STMON, STDAY, STHOUR, ENDYR, ENDMON, ENDDAY, ENDHOUR FROM cotab "
                  "WHERE RUNID = ?");
    query.addBindValue(runId);
    if (!query.exec() || !query.next()) {
        return std::nullopt;
    }
    QStringList period;
    for (int i = 0; i < int(std::size(kPeriodColumns)); ++i) {
        period << query.value(i).toString();
    }
    return period;
}

MetFileChoice metFileChoice(const QString& projectDir, const QString& chosenPath,
                            bool withProfileTwin)
{
    const QFileInfo chosen(chosenPath);
    const QString name = chosen.fileName();
    const QString twinName = QFileInfo(profileTwinPath(chosenPath)).fileName();
    MetFileChoice choice{"met\\" + name, withProfileTwin ? "met\\" + twinName : QString(), {}};
    const QString folder = chosen.path();
    const QString metDir = projectDir + "/met";
    // A bare name is taken as already lying in the met folder. A file chosen from that folder
    // needs no copy either, and planning one would copy it onto itself.
    if (!chosenPath.contains('/') || sameFolder(folder, metDir)) {
        return choice;
    }
    choice.copies.append({chosenPath, metDir + "/" + name});
    if (withProfileTwin) {
        choice.copies.append({profileTwinPath(chosenPath), metDir + "/" + twinName});
    }
    return choice;
}

// Ask this before copying: once the copies are made, their targets exist and would all be listed.
QStringList replacedTargets(const MetFileChoice& choice)
{
    QStringList targets;
    for (const MetFileCopy& copy : choice.copies) {
        if (QFileInfo::exists(copy.to)) {
            targets << QFileInfo(copy.to).fileName();
        }
    }
    return targets;
}

bool copyMetFile(const MetFileCopy& copy)
{
    return copyReplacing(copy.from, copy.to).ok;
}
