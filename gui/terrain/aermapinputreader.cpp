#include "aermapinputreader.h"

#include "aermapjob.h"
#include "common/projectpath.h"
#include "common/prompter.h"
#include "common/textfilereader.h"
#include "met/aermetjob.h"
#include "projectdb/textfields.h"

#include <QFileInfo>

namespace {

const QStringList kPathways{"CO", "SO", "RE", "OU"};
const QStringList kControlKeywords{"STARTING", "FINISHED", "TITLEONE", "TITLETWO", "TERRHGTS",
                                   "FLAGPOLE", "DATATYPE", "DATAFILE", "DOMAINXY", "DOMAINLL",
                                   "ANCHORXY", "DEBUGOPT", "NADGRIDS", "RUNORNOT"};
const QStringList kSourceKeywords{"STARTING", "FINISHED", "INCLUDED", "LOCATION"};
const QStringList kReceptorKeywords{"STARTING", "FINISHED", "GRIDCART", "GRIDPOLR",
                                    "DISCCART", "DISCPOLR", "BOUNDARY", "BOUNDELEV",
                                    "ELEVUNIT", "EVALCART", "INCLUDED"};
const QStringList kOutputKeywords{"STARTING", "FINISHED", "RECEPTOR", "SOURCLOC",
                                  "DEBUGHIL", "DEBUGREC", "DEBUGSRC"};

// The folder part of a path: the text before its last separator; a root keeps it.
QString folderOf(const QString& path)
{
    const QString name = ExtractFileName(path);
    QString folder = path.left(path.size() - name.size());
    if (folder.size() > 1 && !folder.endsWith(":\\") && !folder.endsWith(":/") && folder != "/") {
        folder.chop(1);
    }
    return folder;
}

class MapInputReader
{
public:
    explicit MapInputReader(AermapJob& job) : job(job) {}

    bool read(const QStringList& lines);
    // The file holds source locations or receptors of its own, which the job does not take.
    bool hasPassedOverLocations() const { return isLocationPassedOver; }

private:
    bool stop(const QString& text) const
    {
        prompter().message(text + QString::number(lineNumber));
        return false;
    }
    bool statement(const QString& line);
    bool control(const QString& keyword);
    bool source(const QString& keyword);
    bool receptor(const QString& keyword);
    bool output(const QString& keyword);
    // Word n of the parameters, upper-cased; paths keep their case, the file system has it,
    // and a quoted path its blanks.
    QString word(int n) const { return FieldAsText(current, 12, n); }
    QString pathWord(int n) const { return keywordPathField(current, 12, n); }
    void storeDataFiles();
    void dataFileOptions();

    AermapJob& job;
    QString current;
    int lineNumber = 0;
    QString pathway;
    bool isStarted = false;
    bool isClosed = true;
    QString receptorKeyword;
    QStringList dataFiles;
    QStringList includeFiles;
    bool isLocationPassedOver = false;
};

bool MapInputReader::read(const QStringList& lines)
{
    for (const QString& line : lines) {
        ++lineNumber;
        current = line;
        if (IsBlank(line) || line.startsWith("**")) {
            continue;
        }
        if (!statement(line)) {
            return false;
        }
    }
    storeDataFiles();
    job.mfiles.included = commaText(includeFiles);
    return true;
}

bool MapInputReader::statement(const QString& line)
{
    const QString pathwayField = line.left(2).trimmed().toUpper();
    const QString keywordField = line.mid(3, 8).trimmed();
    const bool isPathway = kPathways.contains(pathwayField);
    if (pathway.isEmpty() && !isPathway) {
        return stop("Error in Path Designator at line # ");
    }
    if (isPathway && keywordField != "FINISHED" && isClosed) {
        pathway = pathwayField;
        isStarted = false;
    }
    if (!isStarted) {
        if (keywordField != "STARTING") {
            return stop("Inverted statement order at line # ");
        }
        isStarted = true;
        isClosed = false;
        return true;
    }
    const QString keyword = keywordField.toUpper();
    if (keyword == "STARTING") {
        return stop(pathway == "SO" ? "Duplicate key at line # " : "Duplicate keyword at line # ");
    }
    if (keyword == "FINISHED") {
        isClosed = true;
        return true;
    }
    if (pathway == "CO") {
        return control(keyword);
    }
    if (pathway == "SO") {
        return source(keyword);
    }
    if (pathway == "RE") {
        return receptor(keyword);
    }
    return output(keyword);
}

bool MapInputReader::control(const QString& keyword)
{
    AermapDomain& d = job.domain;
    switch (kControlKeywords.indexOf(keyword)) {
    case 2:
        job.mjobid.Title1 = current.mid(12); // the writer puts titles from column 13
        break;
    case 3:
        job.mjobid.Title2 = current.mid(12);
        break;
    case 4:
        job.mappc.terrhgts = word(1);
        break;
    case 5:
        job.mappc.flagpole = word(1);
        break;
    case 6:
        job.mfiles.datatp = word(1);
        break;
    case 7:
        dataFiles << pathWord(1);
        job.mfiles.datadir = folderOf(pathWord(1));
        dataFileOptions();
        break;
    case 8:
        d.xmin = word(1), d.ymin = word(2), d.minzone = word(3);
        d.xmax = word(4), d.ymax = word(5), d.maxzone = word(6);
        break;
    case 9:
        d.lonmin = word(1), d.latmin = word(2), d.lonmax = word(3), d.latmax = word(4);
        break;
    case 10: {
        d.xuser = word(1), d.yuser = word(2), d.xutm = word(3), d.yutm = word(4), d.azone = word(5);
        bool isNumber = false;
        const int nada = word(6).toInt(&isNumber);
        if (!isNumber) {
            return stop("'" + word(6) + "' is not a valid integer value at line # ");
        }
        d.nada = nada;
        break;
    }
    case 11:
    case 13:
        break;
    case 12:
        job.mfiles.nadconfl = pathWord(1);
        break;
    default:
        return stop("Incorrect key at line # ");
    }
    return true;
}

// The options after a DATAFILE path (DEM CHECK, NED TIFFDEBUG and elevation units) hold
// for every file of the job.
void MapInputReader::dataFileOptions()
{
    for (int n = 2; !pathWord(n).isEmpty(); ++n) {
        const QString option = pathWord(n).toUpper();
        if (option == "CHECK") {
            job.mappc.fulldem = true;
        } else if (option == "TIFFDEBUG") {
            job.mappc.tiffdebug = true;
        } else {
            job.mappc.units = option.left(1) + option.mid(1).toLower(); // as the page lists it: "Feet"
        }
    }
}

// The job writes the current run's locations: the file's own are accepted and not stored.
bool MapInputReader::source(const QString& keyword)
{
    if (!kSourceKeywords.contains(keyword)) {
        return stop("Incorrect key at line # ");
    }
    isLocationPassedOver = true;
    return true;
}

bool MapInputReader::receptor(const QString& keyword)
{
    if (!keyword.isEmpty()) {
        receptorKeyword = keyword;
    }
    if (!kReceptorKeywords.contains(receptorKeyword)) {
        return stop("Incorrect key at line # ");
    }
    if (receptorKeyword == "INCLUDED") {
        includeFiles << pathWord(1);
    } else {
        isLocationPassedOver = true;
    }
    return true;
}

bool MapInputReader::output(const QString& keyword)
{
    AermapOutputFiles& o = job.ofiles;
    switch (kOutputKeywords.indexOf(keyword)) {
    case 2:
        o.receptor = pathWord(1);
        break;
    case 3:
        o.sourcloc = pathWord(1);
        break;
    case 4:
        o.debughil = pathWord(1);
        break;
    case 5:
        o.recdetail = pathWord(1), o.recndem = pathWord(2), o.recelv = pathWord(3);
        break;
    case 6:
        o.srcdetail = pathWord(1), o.srcndem = pathWord(2), o.srcelv = pathWord(3);
        break;
    default: // other output keywords are passed over
        break;
    }
    return true;
}

// NED files go to the NED list, named from the data folder as the job page lists them.
void MapInputReader::storeDataFiles()
{
    if (job.mfiles.datatp != "NED") {
        job.mfiles.demfiles = commaText(dataFiles);
        return;
    }
    const QString folder = job.mfiles.datadir;
    QStringList names;
    for (const QString& file : dataFiles) {
        const bool isInFolder = !folder.isEmpty() && file.startsWith(folder)
            && (folder.endsWith('/') || folder.endsWith('\\') || file.mid(folder.size(), 1) == "/"
                || file.mid(folder.size(), 1) == "\\");
        names << (isInFolder ? file.mid(folder.size() + (folder.endsWith('/') || folder.endsWith('\\') ? 0 : 1))
                             : file);
    }
    job.mfiles.nedfiles = commaText(names);
}

} // namespace

MapInputRead ReadMapInput(const QString& path, AermapJob& job)
{
    QStringList lines;
    if (!QFileInfo(path).isFile() || !readTextLines(path, lines)) {
        return {};
    }
    MapInputReader reader(job);
    const bool isRead = reader.read(lines);
    return {isRead, isRead && reader.hasPassedOverLocations()};
}
