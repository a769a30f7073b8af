/*
 * Finds the file names in the lines of an AERMOD input by keyword and field position, then checks,
 * rewrites or gathers those files. aermodNamedFiles splits a line into fields, lets fileFields
 * pick the ones that name files and records their place; the folder check, the run-folder rewrite
 * and the prefixing start from that list. withFiles puts changed names back by the recorded start
 * and length, which hold only for the very lines they were read from. After a run,
 * gatherWrittenFiles goes by the folder's contents instead of the lines.
 */
#include "aermodfiles.h"

#include "common/filechanges.h"
#include "common/projectpath.h"
#include "runfolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>


namespace {


// Columns of the keyword and of the first parameter in a line of the writers' layout.
constexpr int kKeywordColumn = 3;
constexpr int kParameterColumn = 12;
// Has to match the depth of the run folders: one level more or less and every name built with it
// misses the project folder.
const QString kUp = QStringLiteral("../../");

// The position covers the quotes while text leaves them out: "a b" in quotes has length 5 and a
// text of 3 characters. A replacement therefore takes the quotes away too.
struct Field
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString text; // without quotes
};

// Parameter fields from column 13: split at blanks, a double-quoted field whole.
std::vector<Field> parameterFields(const QString& line)
{
    std::vector<Field> fields;
    qsizetype i = kParameterColumn;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        const bool isQuoted = line[i] == '"';
        qsizetype end = i + 1;
        while (end < line.size() && (isQuoted ? line[end] != '"' : line[end] != ' ')) {
            ++end;
        }
        // A quote that is never closed takes the rest of the line; end then equals line.size(),
        // and the min keeps the field from reaching beyond it.
        const qsizetype stop = isQuoted ? std::min(end + 1, line.size()) : end;
        fields.push_back({i, stop - i, isQuoted ? line.mid(i + 1, end - i - 1) : line.mid(i, end - i)});
        i = stop;
    }
    return fields;
}

bool isNumber(const QString& text)
{
    bool isNumeric = false;
    text.toDouble(&isNumeric);
    return isNumeric;
}

bool isDebugOption(const QString& word)
{
    static const QStringList kOptions = {"MODEL", "METEOR", "AREA", "LINE", "RLINE", "PRIME", "PVMRM", "OLM",
                                         "ARM2", "GRSM", "TTRM", "TTRM2", "DEPOS", "PLATFORM", "AWMADW",
                                         "URBANDB", "BLPDBUG", "SWPOINT", "AIRCRAFT", "HBP"};
    return kOptions.contains(word.toUpper());
}

// index counts the fields after the keyword from 0. The functions below return only indexes the
// line really has, because aermodNamedFiles uses them without a check.
struct FileField
{
    std::size_t index;
    FileUse use;
};

// The file fields of a control-pathway keyword.
std::vector<FileField> controlFiles(const QString& keyword, const std::vector<Field>& f)
{
    const auto optional = [&f](std::size_t index, FileUse use) {
        return index < f.size() ? std::vector<FileField>{{index, use}} : std::vector<FileField>{};
    };
    if (keyword == "EVENTFIL" || keyword == "ERRORFIL") {
        return optional(0, FileUse::Written);
    }
    if (keyword == "INITFILE") {
        return optional(0, FileUse::Read);
    }
    if (keyword == "SAVEFILE") {
        std::vector<FileField> files = optional(0, FileUse::Written);
        // A second save file stands in the third field, behind one that names no file: "a.sav 5
        // b.sav" gives fields 0 and 2.
        if (f.size() >= 3) {
            files.push_back({2, FileUse::Written});
        }
        return files;
    }
    if (keyword == "MULTYEAR") {
        // A leading H6H moves both names one field on: "H6H y2.sav y1.sav" writes field 1 and
        // reads field 2, without it they are fields 0 and 1.
        const std::size_t first = !f.empty() && f[0].text.toUpper() == "H6H" ? 1 : 0;
        std::vector<FileField> files = optional(first, FileUse::Written);
        if (first + 1 < f.size()) {
            files.push_back({first + 1, FileUse::Read});
        }
        return files;
    }
    if (keyword == "DEBUGOPT") {
        std::vector<FileField> files;
        for (std::size_t i = 1; i < f.size(); ++i) {
            // A name is taken only right after an option word, so options without a file work too:
            // "MODEL a.dbg METEOR b.dbg" gives fields 1 and 3, "MODEL METEOR b.dbg" gives field 2
            // alone.
            if (!isDebugOption(f[i].text) && isDebugOption(f[i - 1].text)) {
                files.push_back({i, FileUse::Written});
            }
        }
        return files;
    }
    if (keyword == "OZONEFIL" || keyword == "NOX_FILE") {
        // A sector field may come before the name: "SECT1 o3.dat" reads field 1, "o3.dat" reads
        // field 0.
        return optional(!f.empty() && f[0].text.toUpper().startsWith("SECT") ? 1 : 0, FileUse::Read);
    }
    return {};
}

std::vector<FileField> sourceFiles(const QString& keyword, const std::vector<Field>& f)
{
    if (keyword == "HOUREMIS" || keyword == "INCLUDED") {
        return f.empty() ? std::vector<FileField>{} : std::vector<FileField>{{0, FileUse::Read}};
    }
    if (keyword == "BACKGRND") {
        // HOURLY may be the first field or follow a sector, and a field must come after it: "SECT1
        // HOURLY bg.dat" reads field 2, while a line ending in HOURLY names no file.
        for (std::size_t i = 0; i + 1 < f.size() && i < 2; ++i) {
            if (f[i].text.toUpper() == "HOURLY") {
                return {{i + 1, FileUse::Read}};
            }
        }
    }
    return {};
}

// The output pathway: the file stands after the period's parameters, a unit may follow it.
std::vector<FileField> outputFiles(const QString& keyword, const std::vector<Field>& f)
{
    std::size_t index = 0;
    if (keyword == "PLOTFILE") {
        const QString period = f.empty() ? QString() : f[0].text.toUpper();
        // Period plots have one field fewer before the name: "ANNUAL ALL a.plt" gives index 2, "1
        // ALL FIRST a.plt" gives index 3.
        index = period == "PERIOD" || period == "ANNUAL" ? 2 : 3;
    } else if (keyword == "MAXIFILE" || keyword == "POSTFILE") {
        index = 3;
    } else if (keyword == "TOXXFILE" || keyword == "RANKFILE") {
        index = 2;
    } else if (keyword == "SEASONHR" || keyword == "MAXDAILY" || keyword == "MXDYBYYR" || keyword == "EVALFILE") {
        index = 1;
    } else if (keyword == "SUMMFILE") {
        index = 0;
    } else if (keyword == "MAXDCONT") {
        // The number of fields before the name varies, so the search goes backwards past numbers
        // and THRESH: "ALL 8 THRESH 9.5 c.out 31" skips the unit 31 and gives field 4. Field 0 is
        // never tried, so "ALL" alone names no file.
        for (std::size_t i = f.size(); i-- > 1;) {
            if (!isNumber(f[i].text) && f[i].text.toUpper() != "THRESH") {
                return {{i, FileUse::Written}};
            }
        }
        return {};
    } else {
        return {};
    }
    return index < f.size() ? std::vector<FileField>{{index, FileUse::Written}} : std::vector<FileField>{};
}

std::vector<FileField> fileFields(const QString& pathway, const QString& keyword, const std::vector<Field>& f)
{
    if (pathway == "CO") {
        return controlFiles(keyword, f);
    }
    if (pathway == "SO") {
        return sourceFiles(keyword, f);
    }
    if (pathway == "RE" && keyword == "INCLUDED") {
        return sourceFiles(keyword, f);
    }
    if (pathway == "ME" && (keyword == "SURFFILE" || keyword == "PROFFILE")) {
        return f.empty() ? std::vector<FileField>{} : std::vector<FileField>{{0, FileUse::Read}};
    }
    if (pathway == "OU") {
        return outputFiles(keyword, f);
    }
    return {};
}

// The lines with each named file's field replaced as change says (files in line order).
QStringList withFiles(const QStringList& lines, const std::function<QString(const NamedFile&)>& change)
{
    QStringList edited = lines;
    const std::vector<NamedFile> files = aermodNamedFiles(lines);
    QStringList paths;
    for (const NamedFile& file : files) {
        paths << change(file);
    }
    // From the last field of a line to its first, so the earlier fields keep their place.
    for (qsizetype i = qsizetype(files.size()) - 1; i >= 0; --i) {
        const NamedFile& file = files[std::size_t(i)];
        // An unchanged name leaves its field exactly as written, quotes and spacing included.
        if (paths[i] != file.path) {
            edited[file.line].replace(file.start, file.length, keywordPath(paths[i]));
        }
    }
    return edited;
}

QString folderOf(const QString& path)
{
    // A bare file name, or one directly below the root, gives an empty folder.
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QString();
}

// Replaces target by source: a link (or, moved, a rename) where the file system allows,
// else a copy.
QString placeFile(const QString& source, const QString& target, Gathering gathering)
{
    // The target's folder has to exist before a file can be linked, moved or copied into it.
    QDir().mkpath(QFileInfo(target).path());
    const WriteResult placed =
        gathering == Gathering::Move ? moveReplacing(source, target) : linkReplacing(source, target);
    return placed.error;
}

} // namespace

std::vector<NamedFile> aermodNamedFiles(const QStringList& lines)
{
    std::vector<NamedFile> files;
    QString pathway;
    QString keyword;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith("**") || line.trimmed().isEmpty()) {
            continue;
        }
        const QString lineway = line.left(2).toUpper();
        // A blank pathway or keyword is taken over from the last line that gave one. Comment and
        // blank lines are skipped before this point, so they do not break that chain.
        pathway = lineway.trimmed().isEmpty() ? pathway : lineway;
        const QString lineKeyword = line.mid(kKeywordColumn, 8).trimmed().toUpper();
        keyword = lineKeyword.isEmpty() ? keyword : lineKeyword;
        const std::vector<Field> fields = parameterFields(line);
        std::vector<FileField> named = fileFields(pathway, keyword, fields);
        // Lines taken out of their file: the keyword tells where it belongs.
        for (const char* way : {"CO", "SO", "ME", "OU"}) {
            if (named.empty() && pathway.isEmpty()) {
                named = fileFields(way, keyword, fields);
            }
        }
        for (const FileField& file : named) {
            const Field& field = fields[file.index];
            files.push_back({i, field.start, field.length, field.text, keyword, file.use});
        }
    }
    return files;
}

QStringList presentWrittenFiles(const QString& projectDir, const QStringList& lines)
{
    QStringList present;
    for (const NamedFile& file : aermodNamedFiles(lines)) {
        if (file.use == FileUse::Written && !present.contains(file.path)
            && QFileInfo(nativePath(projectDir, file.path)).isFile()) {
            present << file.path;
        }
    }
    return present;
}

QString runFolderProblem(const QStringList& lines)
{
    const auto at = [](qsizetype line) { return " at line # " + QString::number(line + 1); };
    const std::vector<NamedFile> files = aermodNamedFiles(lines);
    // The pointers lead into files, which must stay unchanged as long as this map is used.
    QHash<QString, const NamedFile*> read; // by the path the run reads, upper-cased
    for (const NamedFile& file : files) {
        QString path = QDir::cleanPath(fileText(file.path));
        if (file.keyword == "SURFFILE" || file.keyword == "PROFFILE") {
            QString metFile;
            metFileLine(lines[file.line], "   " + file.keyword, metFile);
            if (!metFile.isEmpty() && !isInsideItsFolder(metFile)) {
                return "The met file " + metFile + " climbs out of the met folder" + at(file.line);
            }
            // The run opens the met file under the name the met rule gives, so that name is the
            // one to guard against being overwritten.
            path = QDir::cleanPath(fileText(metFile.isEmpty() ? file.path : metFile));
        }
        if (file.use == FileUse::Read) {
            read.insert(path.toUpper(), &file);
        } else if (!isRootedPath(path) && !isInsideProject(path)) {
            return "The file " + file.path + " would be written outside the project folder" + at(file.line);
        }
    }
    // A second pass, since a written file may be named on an earlier line than the one that reads
    // it. Both names are cleaned and upper-cased, so "Out/../A.dat" and "a.dat" count as the same
    // file.
    for (const NamedFile& file : files) {
        const QString path = QDir::cleanPath(fileText(file.path)).toUpper();
        if (file.use == FileUse::Written && read.contains(path)) {
            return "The file " + file.path + ", which the run reads" + at(read.value(path)->line)
                + ", would be written" + at(file.line);
        }
    }
    return {};
}

RunFolderInput inputForRunFolder(const QStringList& lines)
{
    RunFolderInput input;
    QStringList metLines = lines;
    for (QString& line : metLines) {
        for (const char* keyword : {"   SURFFILE", "   PROFFILE"}) {
            QString metFile;
            line = metFileLine(line, keyword, metFile);
            if (!metFile.isEmpty()) {
                input.metFiles << metFile;
            }
        }
    }
    // The met rule has to come first: withFiles takes field positions from the lines it is given,
    // and a later change to a line would shift them.
    input.lines = withFiles(metLines, [&input](const NamedFile& file) {
        const QString path = fileText(file.path);
        const bool isMet = file.keyword == "SURFFILE" || file.keyword == "PROFFILE";
        if (isMet || isRootedPath(path)) {
            return file.path;
        }
        if (file.use == FileUse::Written && isInsideProject(path)) {
            const QString folder = folderOf(QDir::cleanPath(path));
            // The program needs these folders in its run folder before it writes: "out/a/p.plf"
            // keeps its name and adds "out/a", while "p.plf" needs none.
            if (!folder.isEmpty() && !input.writtenFolders.contains(folder)) {
                input.writtenFolders << folder;
            }
            return file.path;
        }
        // Left over are relative names that are read, or written outside the project: "met/o3.dat"
        // becomes "../../met/o3.dat".
        return kUp + path;
    });
    return input;
}

QStringList withWrittenFilePrefix(const QStringList& lines, const QString& prefix)
{
    return withFiles(lines, [&prefix](const NamedFile& file) {
        if (file.use != FileUse::Written || !isInsideProject(file.path)) {
            return file.path;
        }
        const QString path = fileText(file.path);
        // Without a slash lastIndexOf gives -1, so nameStart is 0 and the prefix goes before the
        // whole name.
        const qsizetype nameStart = path.lastIndexOf('/') + 1;
        return path.left(nameStart) + prefix + path.mid(nameStart);
    });
}

QSet<QString> filesUnder(const QString& folder)
{
    QSet<QString> files;
    const QDir root(folder);
    // Hidden files count as well, but folders do not, so an empty folder leaves no entry.
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        files.insert(root.relativeFilePath(walk.next()));
    }
    return files;
}

QStringList gatherWrittenFiles(const QString& runFolder, const QSet<QString>& prepared,
                               const std::function<QString(const QString&)>& destination, Gathering gathering)
{
    QStringList failures;
    // The names are collected in full before the first file is placed, so moving files out cannot
    // disturb the walk through the folder.
    for (const QString& written : filesUnder(runFolder)) {
        // prepared is matched by exact text, so its names must have the form filesUnder returns,
        // relative to runFolder.
        const QString target = prepared.contains(written) ? QString() : destination(written);
        if (target.isEmpty()) {
            continue;
        }
        const QString source = QDir(runFolder).filePath(written);
        const QString error = placeFile(source, target, gathering);
        if (!error.isEmpty()) {
            // A failure is noted and the loop goes on, so one file that cannot be placed does not
            // hold back the others.
            failures << "Could not copy " + source + " to " + target + ": " + error;
        }
    }
    return failures;
}
