#include "textfilewriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// The file a write goes to until it is whole. Qt's QSaveFile is not used: Qt 6.4's commit()
// reports success when the final flush fails, leaving an empty or short file in place of the
// old one on a full disk.
class PartFile
{
public:
    // newFileMode: the permissions of a target that does not exist yet; an existing target
    // keeps its own.
    explicit PartFile(const QString& target, std::optional<mode_t> newFileMode = std::nullopt);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // A failed write is kept and reported by finish(); later writes do nothing.
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Flushes the file to the disk, checks its size and renames it over the target, the old
    // target first moved to backupPath when one is named and the target exists.
    WriteResult finish(const QString& backupPath);

private:
    // Flushes to the disk, checks the size there and closes.
    void closeOnDisk();
    // Renames over the target once whole, the old target to its backup first.
    void putInPlace(const QString& backupPath);
    void failWith(const QString& systemText);
    void failWithErrno();
    void removeTemporary();
    WriteResult result() const;

    QString target;
    QByteArray temporary;
    int descriptor = -1;
    qint64 bytesWritten = 0;
    QString failure; // the system's text of the first failure
};

namespace {

QByteArray lineEndBytes(LineEnd lineEnd)
{
    return lineEnd == LineEnd::CrLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

QString errnoText(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

// The file a path names, through any symbolic links: a link stays a link to the new file.
QString resolvedTarget(const QString& path)
{
    QFileInfo file(path);
    for (int depth = 0; depth < 40 && file.isSymLink(); ++depth) {
        file.setFile(file.symLinkTarget());
    }
    return file.isSymLink() ? path : file.filePath();
}

// The permission bits of a file; none when there is no file.
std::optional<mode_t> fileMode(const QByteArray& encodedPath)
{
    struct stat status;
    if (::stat(encodedPath.constData(), &status) != 0) {
        return std::nullopt;
    }
    return status.st_mode & 07777;
}

// Moves a file, replacing what is at the new name; the system's text when it fails.
std::optional<QString> renameFile(const QString& from, const QString& to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        return errnoText(errno);
    }
    return std::nullopt;
}

// Lines as Latin-1 bytes with their line ends, added to bytes.
void appendLine(QByteArray& bytes, const QString& line, const QByteArray& end)
{
    bytes += line.toLatin1();
    bytes += end;
}

constexpr qsizetype kStreamBufferBytes = 1 << 16;

} // namespace

PartFile::PartFile(const QString& path, std::optional<mode_t> newFileMode) : target(resolvedTarget(path))
{
    const QByteArray encodedTarget = QFile::encodeName(target);
    const std::optional<mode_t> oldMode = fileMode(encodedTarget);
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        temporary = encodedTarget + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST) {
            break;
        }
    }
    if (descriptor < 0) {
        failWithErrno();
        temporary.clear();
        return;
    }
    // Best effort, as Qt does: some file systems hold no permission bits.
    if (const std::optional<mode_t> mode = oldMode ? oldMode : newFileMode) {
        ::fchmod(descriptor, *mode);
    }
}

PartFile::~PartFile()
{
    removeTemporary();
}

void PartFile::write(const char* data, qint64 size)
{
    while (failure.isEmpty() && size > 0) {
        const ssize_t written = ::write(descriptor, data, std::size_t(size));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            failWith(written < 0 ? errnoText(errno) : QStringLiteral("nothing was written"));
            continue;
        }
        data += written;
        size -= written;
        bytesWritten += written;
    }
}

void PartFile::failWith(const QString& systemText)
{
    if (failure.isEmpty()) {
        failure = systemText;
    }
}

void PartFile::failWithErrno()
{
    failWith(errnoText(errno));
}

WriteResult PartFile::finish(const QString& backupPath)
{
    closeOnDisk();
    if (failure.isEmpty()) {
        putInPlace(backupPath);
    }
    removeTemporary();
    return result();
}

void PartFile::closeOnDisk()
{
    struct stat written;
    if (failure.isEmpty() && ::fsync(descriptor) != 0) {
        failWithErrno();
    }
    if (failure.isEmpty() && ::fstat(descriptor, &written) != 0) {
        failWithErrno();
    } else if (failure.isEmpty() && written.st_size != bytesWritten) {
        failWith(QStringLiteral("%1 of %2 bytes reached the disk").arg(written.st_size).arg(bytesWritten));
    }
    if (descriptor >= 0 && ::close(std::exchange(descriptor, -1)) != 0) {
        failWithErrno();
    }
}

void PartFile::putInPlace(const QString& backupPath)
{
    const bool keepsBackup = !backupPath.isEmpty() && QFileInfo::exists(target);
    if (keepsBackup) {
        if (const std::optional<QString> error = renameFile(target, backupPath)) {
            failWith(*error);
            return;
        }
    }
    if (const std::optional<QString> error = renameFile(QFile::decodeName(temporary), target)) {
        failWith(*error);
        if (keepsBackup) {
            renameFile(backupPath, target);
        }
        return;
    }
    temporary.clear();
}

void PartFile::removeTemporary()
{
    if (descriptor >= 0) {
        ::close(std::exchange(descriptor, -1));
    }
    if (!temporary.isEmpty()) {
        ::unlink(temporary.constData());
        temporary.clear();
    }
}

WriteResult PartFile::result() const
{
    if (failure.isEmpty()) {
        return {true, {}};
    }
    return {false, "Could not write " + QDir::toNativeSeparators(target) + ": " + failure};
}

WriteResult writeTextFile(const QString& path, const QByteArray& bytes, const QString& backupPath)
{
    PartFile file(path);
    file.write(bytes);
    return file.finish(backupPath);
}

WriteResult writeTextFile(const QString& path, const QStringList& lines, LineEnd lineEnd,
                          const QString& backupPath)
{
    const QByteArray end = lineEndBytes(lineEnd);
    QByteArray bytes;
    qsizetype size = 0;
    for (const QString& line : lines) {
        size += line.size() + end.size();
    }
    bytes.reserve(size);
    for (const QString& line : lines) {
        appendLine(bytes, line, end);
    }
    return writeTextFile(path, bytes, backupPath);
}

TextFileStream::TextFileStream(const QString& path, LineEnd lineEnd)
    : end(lineEndBytes(lineEnd))
    , file(std::make_unique<PartFile>(path))
{
}

TextFileStream::~TextFileStream() = default;

void TextFileStream::addLine(const QString& line)
{
    appendLine(pending, line, end);
    ++lines;
    if (pending.size() >= kStreamBufferBytes) {
        file->write(pending);
        pending.clear();
    }
}

WriteResult TextFileStream::commit(const QString& backupPath)
{
    file->write(pending);
    pending.clear();
    return file->finish(backupPath);
}

WriteResult copyReplacing(const QString& source, const QString& target)
{
    const QFileInfo from(source);
    const QString cannotCopy = "Could not copy " + QDir::toNativeSeparators(source) + ": ";
    if (!from.isFile()) {
        return {false, cannotCopy + (from.exists() ? QStringLiteral("it is not a file") : errnoText(ENOENT))};
    }
    // Writing the target would destroy a source that is the target under another name.
    if (from.canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
        return {true, {}};
    }
    QFile in(source);
    PartFile out(target, fileMode(QFile::encodeName(source)));
    if (!in.open(QIODevice::ReadOnly)) {
        return {false, cannotCopy + in.errorString()};
    }
    QByteArray block(kStreamBufferBytes, Qt::Uninitialized);
    for (qint64 read = 0; (read = in.read(block.data(), block.size())) != 0;) {
        if (read < 0) {
            return {false, cannotCopy + in.errorString()};
        }
        out.write(block.constData(), read);
    }
    return out.finish({});
}
