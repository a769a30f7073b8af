#pragma once
// A settings file of the Windows INI kind, read and rewritten in place: sections and keys
// keep their order, lines the program does not know stay, lookups ignore case and values
// are kept as written (QSettings re-orders keys and escapes backslashes).

#include <QString>
#include <QStringList>

class IniFile
{
public:
    // Reads path when it exists; a missing file is an empty one. False when it exists but
    // cannot be read (error() tells why).
    bool load(const QString& path);
    // Writes every line back through a temporary file.
    bool save();

    QString path() const { return filePath; }
    QString error() const { return lastError; }

    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    // The value as a whole decimal number; fallback when missing, 0 when not a number.
    int readInteger(const QString& section, const QString& key, int fallback) const;

    // Replaces the key's value where it stands, or adds the key at the end of its section
    // (the section at the end of the file when it is new).
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);

private:
    int sectionLine(const QString& section) const; // -1 when missing
    int keyLine(int sectionAt, const QString& key) const;
    int sectionEnd(int sectionAt) const; // one past the section's last non-blank line

    QString filePath;
    QString lastError;
    QStringList lines;
    bool usesCrLf = false;
};
