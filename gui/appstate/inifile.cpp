#include "inifile.h"

#include "common/projectpath.h"
#include "common/textfilewriter.h"

#include <QFile>

namespace {

bool isSectionHeader(const QString& line)
{
    const QString text = line.trimmed();
    return text.startsWith('[') && text.contains(']');
}

QString sectionName(const QString& line)
{
    const QString text = line.trimmed();
    return text.mid(1, text.indexOf(']') - 1).trimmed();
}

QString keyName(const QString& line)
{
    const int equals = line.indexOf('=');
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

} // namespace

bool IniFile::load(const QString& path)
{
    filePath = findFileIgnoringCase(path);
    lines.clear();
    QFile file(filePath);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        lastError = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    usesCrLf = bytes.contains("\r\n");
    QString text = QString::fromLatin1(bytes);
    text.remove('\r');
    lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return true;
}

bool IniFile::save()
{
    const WriteResult result = writeTextFile(filePath, lines, usesCrLf ? LineEnd::CrLf : LineEnd::Lf);
    lastError = result.error;
    return result.ok;
}

int IniFile::sectionLine(const QString& section) const
{
    for (int i = 0; i < lines.size(); ++i) {
        if (isSectionHeader(lines[i]) && sectionName(lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int IniFile::keyLine(int sectionAt, const QString& key) const
{
    for (int i = sectionAt + 1; i < lines.size() && !isSectionHeader(lines[i]); ++i) {
        if (keyName(lines[i]).compare(key, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

int IniFile::sectionEnd(int sectionAt) const
{
    int end = sectionAt + 1;
    for (int i = sectionAt + 1; i < lines.size() && !isSectionHeader(lines[i]); ++i) {
        if (!lines[i].trimmed().isEmpty()) {
            end = i + 1;
        }
    }
    return end;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const int at = sectionLine(section);
    return at >= 0 && keyLine(at, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const
{
    const int at = sectionLine(section);
    const int line = at < 0 ? -1 : keyLine(at, key);
    if (line < 0) {
        return fallback;
    }
    return lines[line].mid(lines[line].indexOf('=') + 1).trimmed();
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const
{
    if (!hasKey(section, key)) {
        return fallback;
    }
    bool isNumber = false;
    const int value = readString(section, key, {}).toInt(&isNumber);
    return isNumber ? value : 0;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + '=' + value;
    int at = sectionLine(section);
    if (at < 0) {
        lines << '[' + section + ']' << entry;
        return;
    }
    const int line = keyLine(at, key);
    if (line >= 0) {
        lines[line] = entry;
    } else {
        lines.insert(sectionEnd(at), entry);
    }
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}
