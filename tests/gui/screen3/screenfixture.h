#pragma once
// A SCREEN3 folder with receptor lists, and the values of a set-up, for the SCREEN3 tests.

#include "screen3/screen3window_core.h"
#include "testenvironment.h"

#include <QDir>

#include <initializer_list>
#include <utility>
#include <vector>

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

// Discrete receptors over three terrain heights (two in a row share one), and terrain
// above the stack for complex terrain; ragged as the grid saves them.
inline const QByteArray kDiscreteReceptors =
    receptorList({"500,12", "600,12", "750,0,9", "1000,  3"}, 8);
inline const QByteArray kTerrainReceptors = receptorList({"800,150", "1200,180"});

inline void writeReceptorLists(const QString& folder)
{
    writeFixture(QDir(folder).filePath("discrec.csv"), kDiscreteReceptors);
    writeFixture(QDir(folder).filePath("complexrec.csv"), kTerrainReceptors);
}

// Set-ups of every source type and option of the form, each with its answer file.
struct ScreenSetUp
{
    const char* golden;
    ScreenValues values;
};

inline std::vector<ScreenSetUp> screenSetUps()
{
    const Entries stack = {{"memiss", "1.5"}, {"ht", "30"}, {"stdia", "2"}, {"stvel", "15"}, {"sttemp", "400"}};
    const Entries flare = {{"memiss", "1.5"}, {"ht", "30"}, {"heat", "9000"}};
    // A flame lifts a release from 8 m to 18 m: SCREEN3 asks about fumigation.
    const Entries lowFlare = {{"memiss", "1.5"}, {"ht", "8"}, {"heat", "1e7"}};
    const Entries pond = {{"aemiss", "0.001"}, {"ht", "3"}, {"xlen", "30"}, {"ylen", "20"}, {"angle", "45"}};
    const Entries pondAnyDirection = {{"aemiss", "0.001"}, {"ht", "3"}, {"xlen", "30"}, {"ylen", "20"}};
    const Entries shed = {{"memiss", "1.5"}, {"ht", "30"}, {"syinit", "3"}, {"szinit", "1.5"}};
    return {
        {"point_rural_fumigation.inp",
         screenValues({{"edruntit", "Stack at the mill"}, {"csourcetype", "POINT"}, {"rbbrode", "Y"},
                       {"edanem", "10"}, {"rbschulman", "Y"}, {"edbht", "25"}, {"edbwid", "30"},
                       {"edblen", "40"}, {"edstl", "0.2"}, {"edstw", "0.1"}, {"rbfull", "Y"},
                       {"rbautomated", "Y"}, {"edstart", "100"}, {"edend", "5000"},
                       {"rbfumigation", "Y"}, {"rbsfumigation", "Y"}, {"edshordist", "500"}},
                      stack)},
        {"point_terrain_discrete.inp",
         screenValues({{"edruntit", "Terrain"}, {"csourcetype", "POINT"}, {"edflag", "1.5"},
                       {"rbbuild", "Y"}, {"edbht", "25"}, {"edbwid", "30"}, {"edblen", "40"},
                       {"rbcmplx", "Y"}, {"rbsimple", "Y"}, {"edterht", "20"}, {"rbspecmet", "Y"},
                       {"cbstab", "4"}, {"edwind", "3.5"}, {"rbautomated", "Y"}, {"edstart", "100"},
                       {"edend", "2000"}, {"rbdiscrete", "Y"}, {"rburban", "Y"}},
                      stack)},
        {"point_discrete_flat.inp",
         screenValues({{"edruntit", "Flat"}, {"csourcetype", "POINT"}, {"rbfull", "Y"}, {"rbdiscrete", "Y"}},
                      {{"memiss", "1.5"}, {"ht", "9.5"}, {"stdia", "0.5"}, {"stvel", "8"}, {"sttemp", "350"}})},
        {"flare_urban.inp",
         screenValues({{"edruntit", "Flare"}, {"csourcetype", "FLARE"}, {"rburban", "Y"}, {"rbbuild", "Y"},
                       {"edbht", "10"}, {"edbwid", "12"}, {"edblen", "14"}, {"rbspecmet", "Y"},
                       {"cbstab", "2"}, {"rbsimple", "Y"}, {"edterht", "5"}, {"rbautomated", "Y"},
                       {"edstart", "100"}, {"edend", "3000"}, {"rbfumigation", "Y"}},
                      flare)},
        {"flare_low_stack.inp",
         screenValues({{"edruntit", "Low flare"}, {"csourcetype", "FLARE"}, {"rbfull", "Y"},
                       {"rbautomated", "Y"}, {"edstart", "100"}, {"edend", "5000"}},
                      lowFlare)},
        {"area_angle.inp",
         screenValues({{"edruntit", "Pond"}, {"csourcetype", "AREA"}, {"rbfull", "Y"}, {"rbautomated", "Y"},
                       {"edstart", "10"}, {"edend", "500"}, {"rbdiscrete", "Y"}, {"rbsimple", "Y"}},
                      pond)},
        {"area_search.inp",
         screenValues({{"edruntit", "Pond, any direction"}, {"csourcetype", "AREA"}, {"rbspecmet", "Y"},
                       {"cbstab", "5"}, {"edwind", "2"}, {"rbdiscrete", "Y"}},
                      pondAnyDirection)},
        {"volume_simple.inp",
         screenValues({{"edruntit", "Shed"}, {"csourcetype", "VOLUME"}, {"rbsimple", "Y"}, {"edterht", "2"},
                       {"rbfull", "Y"}, {"rbautomated", "Y"}, {"edstart", "100"}, {"edend", "1000"},
                       {"rbdiscrete", "Y"}},
                      shed)},
        {"volume_flat.inp",
         screenValues({{"edruntit", "Shed"}, {"csourcetype", "VOLUME"}, {"rbfull", "Y"}, {"rbautomated", "Y"},
                       {"edstart", "50"}, {"edend", "900"}, {"rbdiscrete", "Y"}},
                      shed)},
    };
}

// A screen.out as SCREEN3 writes it: the title on line 6, a distance table of every width
// of G11.4 (0.000, E-19, E-02, E-01, fixed 0.5523 to 9.227), the maximum, a second table.
inline QByteArray screenOutput()
{
    return goldenFile("screen.out");
}
