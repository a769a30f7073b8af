/*
 * Files are read whole and cut into lines at LF; when one cannot be opened, the caller's list
 * stays untouched. The plain reader strips a CR from each line afterwards, while the foreign one
 * decodes by the mark and turns other line ends into LF first.
 */
#include "textfilereader.h"

#include <QFile>
#include <QStringDecoder>

bool readTextLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QString text = QString::fromLatin1(file.readAll());
    lines = text.split('\n');
    // Splitting always gives at least one piece, so last() is valid even for an empty file, which
    // ends up with no lines. Only one piece is dropped: "a\n\n" keeps "a" and an empty line.
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QString& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    return true;
}

QStringList foreignTextLines(const QByteArray& bytes)
{
    struct Mark
    {
        QByteArray bytes;
        QStringConverter::Encoding encoding;
    };
    const Mark marks[] = {{"\xEF\xBB\xBF", QStringConverter::Utf8},
                          {"\xFF\xFE", QStringConverter::Utf16LE},
                          {"\xFE\xFF", QStringConverter::Utf16BE}};
    QString text = QString::fromLatin1(bytes);
    for (const Mark& mark : marks) {
        if (bytes.startsWith(mark.bytes)) {
            QStringDecoder decoder(mark.encoding);
            text = decoder.decode(bytes.mid(mark.bytes.size()));
            break;
        }
    }
    // CR LF must go first: replacing lone CRs before it would turn "a\r\nb" into "a\n\nb", with an
    // extra empty line.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    QStringList lines = text.split('\n');
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

bool readForeignTextLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    lines = foreignTextLines(file.readAll());
    return true;
}
