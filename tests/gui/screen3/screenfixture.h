#pragma once
// A SCREEN3 folder with receptor lists, and the values of a set-up, for the SCREEN3 tests.

#include "screen3/screen_core.h"
#include "testenvironment.h"

#include <QDir>

#include <initializer_list>
#include <utility>

using Entries = std::initializer_list<std::pair<const char*, const char*>>;

inline ScreenValues screenValues(Entries form, Entries source = {})
{
    ScreenValues values;
    for (const auto& [key, value] : form) {
        values.formValue(key) = value;
    }
    for (const auto& [key, value] : source) {
        values.sourceValue(key) = value;
    }
    return values;
}

// A receptor list as the data entry grid saves it: the header, the receptors, blank rows.
inline QByteArray receptorList(std::initializer_list<const char*> receptors, int blankRows = 0)
{
    QByteArray bytes = "Distance (m),Height (m)\r\n";
    for (const char* receptor : receptors) {
        bytes += QByteArray(receptor) + "\r\n";
    }
    for (int i = 0; i < blankRows; ++i) {
        bytes += ",\r\n";
    }
    return bytes;
}

inline QByteArray goldenFile(const QString& name)
{
    return readAll(QString(SCREEN3_TEST_DIR) + "/golden/" + name);
}

// A screen.out as SCREEN3 writes it: title on line 6, the distance table, the maximum.
inline QByteArray screenOutput()
{
    return goldenFile("screen.out");
}
