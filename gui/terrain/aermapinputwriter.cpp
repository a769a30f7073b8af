#include "aermapinputwriter.h"

#include "aermapjob.h"
#include "aermodinput/gridblocks.h"
#include "aermodinput/runinputtables.h"
#include "buildings/receptorfile.h"
#include "buildings/receptorgrids.h"
#include "common/controltext.h"
#include "common/numbertext.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "common/textfilewriter.h"
#include "met/aermetjob.h"
#include "projectdb/textfields.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace {

const QString kSeparator = " ";

QString keywordLine(const char* keyword, const QString& parameters)
{
    return "   " + QString::fromLatin1(keyword) + " " + parameters;
}

bool hasFolder(const QString& name)
{
    return name.contains('\\') || name.contains('/') || name.contains(':');
}

// A name under its folder; with no folder the name stays as it is (AERMAP reads a bare name
// in its working folder, the project folder).
QString joinedPath(const QString& folder, const QString& name)
{
    const QString base = fileText(folder);
    const QString file = fileText(name);
    if (file.startsWith('/') || base.isEmpty()) {
        return file;
    }
    return base.endsWith('/') ? base + file : base + "/" + file;
}

struct SourceGroup
{
    QStringList types;
    const char* emission;
    QStringList checks;
    const char* zsFormat;
};

// The groups in the order they are written; within a group, SRCID order.
const SourceGroup kSourceGroups[] = {
    {{"POINT", "POINTHOR", "POINTCAP"}, "MEMISS",
     {"XS", "YS", "ZS", "HT", "MEMISS", "STDIA", "STTEMP", "STVEL"}, "%9.2f"},
    {{"VOLUME"}, "MEMISS", {"XS", "YS", "ZS", "HT", "MEMISS", "SYINIT", "SZINIT"}, "%9.1f"},
    {{"AREA"}, "AEMISS", {"XS", "YS", "ZS", "HT", "AEMISS", "XLEN", "YLEN", "SZINIT"}, "%9.1f"},
    {{"OPENPIT"}, "AEMISS",
     {"XS", "YS", "ZS", "HT", "AEMISS", "XLEN", "YLEN", "PITVOL", "ROTATION"}, "%9.1f"},
    {{"AREAPOLY", "AREACIRC"}, "AEMISS", {"XS", "YS", "ZS", "HT", "AEMISS"}, "%9.1f"},
    {{"LINE"}, "AEMISS", {"XS", "YS", "ZS", "HT", "XLEN", "YLEN"}, "%9.1f"},
};

QString number(const char* pattern, double value)
{
    return Format(QString::fromLatin1(pattern), {value});
}

class MapInputWriter
{
public:
    MapInputWriter(const AermapJob& job, const MapInputSetting& setting, MapInputFiles& files)
        : job(job), setting(setting), run(setting.run), files(files), lines(files.lines)
    {
    }

    bool write()
    {
        if (const QString problem = mapValueProblem(job); !problem.isEmpty()) {
            return stop(problem);
        }
        lines << "** AERMAP Input File Created by Brevolan on: " + setting.today.toString("yy/MM/dd");
        if (!controlPathway()) {
            return false;
        }
        sourceItems = sourceIncludes();
        if ((job.mfiles.sources || !sourceItems.isEmpty()) && !sourcePathway()) {
            return false;
        }
        if (!receptorPathway()) {
            return false;
        }
        outputPathway();
        // A line end in a job field or a stored text would add lines to AERMAP's input.
        const QString problem = keywordLinesProblem(lines);
        return problem.isEmpty() || stop(problem);
    }

private:
    bool stop(const QString& message)
    {
        prompter().message(message);
        return false;
    }
    bool fail(const QString& error)
    {
        files.error = error;
        return false;
    }

    bool controlPathway();
    bool terrainDataLines();
    bool domainLine();
    bool anchorLine();
    QString debugOptions() const;
    bool sourcePathway();
    QStringList sourceIncludes() const;
    QString itemPath(const QString& item) const;
    bool sourceGroupLines(const SourceGroup& group);
    QString sourceLine(const SourceGroup& group, const RowValues& source) const;
    bool buildingPoints();
    bool receptorPathway();
    void gridBlocks(const QString& item);
    bool receptorFileCopy(const QString& item, int number);
    void outputPathway();
    QString debugPaths(const QStringList& names, const QStringList& defaults) const;
    QString outputPath(const QString& name) const;
    QString dataFilePath(const QString& name) const;
    QString existingOrGiven(const QString& path) const;
    QString copyPath(int number) const;
    std::optional<int> ownCopyNumber(const QString& item) const;
    int nextFreeCopyNumber();

    const AermapJob& job;
    const MapInputSetting& setting;
    RowValues run;
    MapInputFiles& files;
    QStringList& lines;
    QSet<int> usedCopyNumbers;
    QStringList sourceItems; // the include files of source statements, read once a write
};

bool MapInputWriter::controlPathway()
{
    const AermapJobIdentity& id = job.mjobid;
    lines << "CO STARTING";
    lines << keywordLine("TITLEONE", id.Title1.isEmpty() ? "UNTITLED" : id.Title1);
    if (!id.Title2.isEmpty()) {
        lines << keywordLine("TITLETWO", id.Title2);
    }
    if (!job.mappc.terrhgts.isEmpty()) {
        lines << keywordLine("TERRHGTS", job.mappc.terrhgts);
    }
    if (!job.mappc.flagpole.isEmpty()) {
        lines << keywordLine("FLAGPOLE", job.mappc.flagpole);
    }
    if (job.mfiles.datatp == "DEM") {
        lines << keywordLine("DATATYPE", "DEM FILLGAPS");
    } else if (job.mfiles.datatp == "NED") {
        lines << keywordLine("DATATYPE", "NED");
    }
    if (!terrainDataLines() || !domainLine() || !anchorLine()) {
        return false;
    }
    if (const QString options = debugOptions(); !options.isEmpty()) {
        lines << keywordLine("DEBUGOPT", options);
    }
    if (!job.mfiles.nadconfl.isEmpty()) {
        lines << keywordLine("NADGRIDS", keywordPath(existingOrGiven(fileText(job.mfiles.nadconfl))));
    }
    lines << keywordLine("RUNORNOT", "RUN") << "CO FINISHED" << kSeparator;
    return true;
}

bool MapInputWriter::terrainDataLines()
{
    const AermapDataFiles& m = job.mfiles;
    bool isWritten = false;
    if (m.datatp == "DEM") {
        const QStringList files = commaEntries(m.demfiles);
        for (const QString& file : files) {
            lines << keywordLine("DATAFILE", keywordPath(dataFilePath(ExtractFileName(file)))
                                                  + (job.mappc.fulldem ? " CHECK" : ""));
        }
        if (files.isEmpty()) {
            prompter().message("No DEM files have been specified");
        } else {
            lines << kSeparator;
            isWritten = true;
        }
    } else if (m.datatp == "NED") {
        const QStringList files = commaEntries(m.nedfiles);
        const QString options = (job.mappc.tiffdebug ? "TIFFDEBUG " : "") + job.mappc.units;
        for (const QString& file : files) {
            lines << keywordLine("DATAFILE", keywordPath(dataFilePath(file)) + " " + options);
        }
        if (files.isEmpty()) {
            prompter().message("No NED files have been specified");
        } else {
            lines << kSeparator;
            isWritten = true;
        }
    }
    return isWritten || stop("No terrain data is available. Cannot write input file.");
}

// A data file under the data folder; one whose name differs only in letter case (the reader
// gives names back upper-cased) is named as it is found.
QString MapInputWriter::dataFilePath(const QString& name) const
{
    return existingOrGiven(joinedPath(job.mfiles.datadir, name));
}

QString MapInputWriter::existingOrGiven(const QString& path) const
{
    const QString found = findFileIgnoringCase(nativePath(setting.projectDir, path));
    return found != nativePath(setting.projectDir, path) && QFileInfo::exists(found) ? found : path;
}

// The public AERMAP reads a zone as the next number, so a UTM domain needs both zones.
bool MapInputWriter::domainLine()
{
    const AermapDomain& d = job.domain;
    const QString missing = "Missing Domain information. Cannot write input file.";
    if (!d.lonmin.isEmpty()) {
        if (d.latmin.isEmpty() || d.lonmax.isEmpty() || d.latmax.isEmpty()) {
            return stop(missing);
        }
        lines << keywordLine("DOMAINLL", QStringList{d.lonmin, d.latmin, d.lonmax, d.latmax}.join(' '))
              << kSeparator;
    } else if (!d.xmin.isEmpty()) {
        if (d.ymin.isEmpty() || d.xmax.isEmpty() || d.ymax.isEmpty() || d.minzone.isEmpty()
            || d.maxzone.isEmpty()) {
            return stop(missing);
        }
        lines << keywordLine("DOMAINXY",
                             QStringList{d.xmin, d.ymin, d.minzone, d.xmax, d.ymax, d.maxzone}.join(' '))
              << kSeparator;
    }
    return true;
}

bool MapInputWriter::anchorLine()
{
    const AermapDomain& d = job.domain;
    if (d.xuser.isEmpty()) {
        return true;
    }
    if (d.yuser.isEmpty() || d.xutm.isEmpty() || d.yutm.isEmpty() || d.azone.isEmpty()
        || !isDatumChosen(d.nada)) {
        return stop("Missing Anchor Point information. Cannot write input file.");
    }
    lines << keywordLine("ANCHORXY", QStringList{d.xuser, d.yuser, d.xutm, d.yutm, d.azone,
                                                 QString::number(d.nada)}
                                         .join(' '))
          << kSeparator;
    return true;
}

QString MapInputWriter::debugOptions() const
{
    const AermapOutputFiles& o = job.ofiles;
    QStringList options;
    if (!o.recdetail.isEmpty() || !o.recndem.isEmpty() || !o.recelv.isEmpty()) {
        options << "RECEPTOR";
    }
    if (!o.srcdetail.isEmpty() || !o.srcndem.isEmpty() || !o.srcelv.isEmpty()) {
        options << "SOURCE";
    }
    if (!o.debughil.isEmpty()) {
        options << "HILL";
    }
    return options.join(' ');
}

// The run's sources (and buildings) when the job processes them; before them the include
// files of source statements, such as the locations kept from an imported input file.
bool MapInputWriter::sourcePathway()
{
    lines << "SO STARTING";
    for (const QString& item : sourceItems) {
        lines << keywordLine("INCLUDED", keywordPath(fileText(itemPath(item))));
    }
    if (job.mfiles.sources) {
        for (const SourceGroup& group : kSourceGroups) {
            if (!sourceGroupLines(group)) {
                return false;
            }
        }
        if (job.mfiles.buildings && !buildingPoints()) {
            return false;
        }
    }
    lines << "SO FINISHED" << kSeparator;
    return true;
}

QStringList MapInputWriter::sourceIncludes() const
{
    QStringList items;
    for (const QString& item : commaEntries(job.mfiles.included)) {
        QStringList statements;
        if (readTextLines(itemPath(item), statements) && isSourceStatementFile(statements)) {
            items << item;
        }
    }
    return items;
}

// A receptor or include file of the job: a bare name is a file of the project's rec folder.
QString MapInputWriter::itemPath(const QString& item) const
{
    return findFileIgnoringCase(hasFolder(item) ? nativePath(setting.projectDir, item) : setting.projectDir + "/rec/" + item);
}

bool MapInputWriter::sourceGroupLines(const SourceGroup& group)
{
    QStringList marks;
    for (int i = 0; i < group.types.size(); ++i) {
        marks << "?";
    }
    QSqlQuery query(setting.db);
    query.prepare("SELECT * FROM source WHERE RUNID = ? AND SRCTP IN (" + marks.join(',') + ") ORDER BY SRCID");
    query.addBindValue(setting.runId);
    for (const QString& type : group.types) {
        query.addBindValue(type);
    }
    if (!query.exec()) {
        return fail(query.lastError().text());
    }
    while (query.next()) {
        const RowValues source(query.record());
        if (source.number(group.emission) <= 0) {
            continue;
        }
        for (const QString& column : group.checks) {
            if (source.text(column.toLatin1().constData()).trimmed().isEmpty()) {
                return stop("Source parameters missing for: " + source.text("SRCID"));
            }
        }
        lines << sourceLine(group, source);
    }
    return true;
}

QString MapInputWriter::sourceLine(const SourceGroup& group, const RowValues& source) const
{
    QString type = source.text("SRCTP");
    if (group.types.contains("AREAPOLY")) {
        type = source.number("XLEN") > 0 && source.number("SZINIT") == 0 ? "AREACIRC" : "AREAPOLY";
    }
    QStringList values{number("%9.2f", source.number("XS")), number("%9.2f", source.number("YS"))};
    if (type == "LINE") {
        values << number("%9.2f", source.number("XLEN")) << number("%9.2f", source.number("YLEN"));
    }
    values << number(group.zsFormat, source.number("ZS"));
    return "   LOCATION " + Format("%-13s", {source.text("SRCID")}) + " " + type + " " + values.join(' ');
}

// One point per building, its first corner; buildings without corners give none.
bool MapInputWriter::buildingPoints()
{
    QSqlQuery query(setting.db);
    if (!query.exec("select build.name, corner.x, corner.y from build join tier on build.brec = tier.brec "
                    "join corner on tier.trec = corner.trec order by build.brec, tier.trec, corner.crec")) {
        return fail(query.lastError().text());
    }
    QString lastName;
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (name == lastName) {
            continue;
        }
        lastName = name;
        lines << "   LOCATION " + Format("%-13s", {name}) + " POINT "
                + number("%9.2f", query.value(1).toDouble()) + " " + number("%9.2f", query.value(2).toDouble());
    }
    return true;
}

bool MapInputWriter::receptorPathway()
{
    lines << "RE STARTING";
    const QStringList grids = commaEntries(job.mfiles.grids);
    for (int n = 0; n < grids.size(); ++n) {
        usedCopyNumbers.insert(n);
    }
    for (int n = 0; n < grids.size(); ++n) {
        gridBlocks(grids[n]);
        if (!receptorFileCopy(grids[n], n)) {
            return false;
        }
    }
    // The include list's copies take numbers the grid list leaves free, so no copy
    // overwrites another. An earlier copy of this writer read back from an input file names
    // itself: one the grid list makes again is left out, any other stays as it is.
    QStringList included = commaEntries(job.mfiles.included);
    for (const QString& item : sourceItems) {
        included.removeAll(item);
    }
    QSet<int> keptCopies;
    for (const QString& item : included) {
        if (const std::optional<int> own = ownCopyNumber(item); own && *own >= grids.size()) {
            keptCopies.insert(*own);
        }
    }
    usedCopyNumbers.unite(keptCopies);
    for (const QString& item : included) {
        const std::optional<int> own = ownCopyNumber(item);
        if (own && keptCopies.remove(*own)) {
            lines << keywordLine("INCLUDED", keywordPath(copyPath(*own)));
        } else if (!own && !receptorFileCopy(item, nextFreeCopyNumber())) {
            return false;
        }
    }
    lines << "RE FINISHED" << kSeparator;
    return true;
}

QString MapInputWriter::copyPath(int number) const
{
    return setting.projectDir + "/mrecs/include_" + QString::number(number) + ".inc";
}

std::optional<int> MapInputWriter::ownCopyNumber(const QString& item) const
{
    const QString prefix = setting.projectDir + "/mrecs/include_";
    const QString path = nativePath(setting.projectDir, item);
    if (!path.startsWith(prefix, Qt::CaseInsensitive) || !path.endsWith(".inc", Qt::CaseInsensitive)
        || !QFileInfo(findFileIgnoringCase(path)).isFile()) {
        return std::nullopt;
    }
    bool isNumber = false;
    const int number = path.mid(prefix.size(), path.size() - prefix.size() - 4).toInt(&isNumber);
    return isNumber && number >= 0 ? std::optional<int>(number) : std::nullopt;
}

int MapInputWriter::nextFreeCopyNumber()
{
    int number = 0;
    while (usedCopyNumbers.contains(number)) {
        ++number;
    }
    usedCopyNumbers.insert(number);
    return number;
}

void MapInputWriter::gridBlocks(const QString& item)
{
    if (run.text("GCNAME") == item) {
        lines << cartesianGridBlock(run);
    }
    if (run.text("GPNAME") == item) {
        // AERMAP centres a line source elsewhere than AERMOD: the grid goes round AERMOD's centre.
        const auto centre = sourceCentre(setting.db, setting.runId, run.text("POLSRCID"));
        lines << polarGridBlock(run, centre ? std::optional<QPointF>(QPointF(centre->first, centre->second))
                                            : std::nullopt);
    }
}

// A receptor file as keyword lines in mrecs/include_<number>.inc. Bare names are files of
// the project's rec folder. An include file (".inc") is copied as it stands, its bare
// points made DISCCART lines.
bool MapInputWriter::receptorFileCopy(const QString& item, int number)
{
    const QString path = itemPath(item);
    const QString keyword = receptorKeyword(item);
    const bool isIncludeFile = item.endsWith(".inc", Qt::CaseInsensitive);
    if (!QFileInfo(path).isFile() || (keyword.isEmpty() && !isIncludeFile)) {
        return true;
    }
    QStringList receptors;
    if (!readTextLines(path, receptors)) {
        return fail("Cannot read " + path);
    }
    QStringList copy;
    copy.reserve(receptors.size());
    // A polar point is placed from its source: AERMAP needs the id the run's polar file goes with.
    const QString polarSource = run.text("GDPSOURCE").trimmed();
    const QString polarKeyword = polarSource.isEmpty() ? keyword : keyword + polarSource + " ";
    for (const QString& receptor : receptors) {
        if (isIncludeFile && !readNumber(NthWord(receptor, 1, 1))) {
            copy << receptor;
        } else if (keyword.contains("DISCPOLR")) {
            copy << polarKeyword + leadingPoint(receptor, 32, 3);
        } else {
            copy << "   DISCCART " + leadingPoint(receptor, 20, 2);
        }
    }
    if (copy.isEmpty()) {
        return true;
    }
    files.includeCopies.append({copyPath(number), copy});
    lines << keywordLine("INCLUDED", keywordPath(copyPath(number)));
    return true;
}

void MapInputWriter::outputPathway()
{
    const AermapOutputFiles& o = job.ofiles;
    lines << "OU STARTING";
    if (!o.receptor.isEmpty()) {
        lines << keywordLine("RECEPTOR", outputPath(o.receptor));
    }
    if (!o.sourcloc.isEmpty()) {
        lines << keywordLine("SOURCLOC", outputPath(o.sourcloc));
    }
    if (const QString paths = debugPaths({o.recdetail, o.recndem, o.recelv}, {"RECDETAIL.OUT", "RECNDEM.OUT", "RECELV.OUT"});
        !paths.isEmpty()) {
        lines << keywordLine("DEBUGREC", paths);
    }
    if (const QString paths = debugPaths({o.srcdetail, o.srcndem, o.srcelv}, {"SRCDETAIL.OUT", "SRCNDEM.OUT", "SRCELV.OUT"});
        !paths.isEmpty()) {
        lines << keywordLine("DEBUGSRC", paths);
    }
    if (!o.debughil.isEmpty()) {
        lines << keywordLine("DEBUGHIL", outputPath(o.debughil));
    }
    lines << "OU FINISHED";
}

// AERMAP takes a debug line only with its three file names, each a file of its own: a name
// the job leaves empty, or gives twice, becomes AERMAP's own default name in mrecs.
QString MapInputWriter::debugPaths(const QStringList& names, const QStringList& defaults) const
{
    if (names.join(QString()).isEmpty()) {
        return {};
    }
    QStringList paths;
    for (int i = 0; i < names.size(); ++i) {
        const QString path = outputPath(names[i]);
        paths << (names[i].isEmpty() || paths.contains(path) ? outputPath(defaults[i]) : path);
    }
    return paths.join(' ');
}

QString MapInputWriter::outputPath(const QString& name) const
{
    return keywordPath(mapOutputFileText(setting.projectDir, name));
}

} // namespace

QString receptorKeyword(const QString& path)
{
    const QString kind = path.right(3);
    if (kind == "reg" || kind == "REG" || kind == "dca" || kind == "DCA") {
        return "   DISCCART ";
    }
    if (kind == "dpl" || kind == "DPL") {
        return "   DISCPOLR ";
    }
    return {};
}

QString leadingPoint(const QString& line, int characters, int fields)
{
    qsizetype end = 0;
    for (int field = 0; field < fields; ++field) {
        while (end < line.size() && line[end] == ' ') {
            ++end;
        }
        while (end < line.size() && line[end] != ' ') {
            ++end;
        }
    }
    return line.left(qMax(qsizetype(characters), end));
}

bool mapInputFiles(const AermapJob& job, const MapInputSetting& setting, MapInputFiles& files)
{
    return MapInputWriter(job, setting, files).write();
}

MapInputResult WriteMapInput(const AermapJob& job, const QString& runFile, const MapInputSetting& setting)
{
    MapInputFiles files;
    if (!mapInputFiles(job, setting, files)) {
        return {false, files.error};
    }
    for (const auto& [path, lines] : files.includeCopies) {
        if (const WriteResult written = writeTextFile(path, lines, LineEnd::CrLf); !written.ok) {
            return {false, written.error};
        }
    }
    const WriteResult written = writeTextFile(nativePath(setting.projectDir, runFile), files.lines, LineEnd::CrLf);
    return {written.ok, written.error};
}
