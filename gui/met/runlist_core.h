#pragma once
// The AERMET input files of a job folder, as the input file chooser lists them: this
// program's input files and stage files, and input files written by others (EPA's example
// stage files).

#include <QString>
#include <QVector>

struct MetControlFile
{
    QString runFile; // file name without folder
    QString model;    // from this program's header; empty for files written by others
    QString location;
};

// The "*.inp" files and stage files (".inx", ".inm", ".ina") of folder that hold AERMET
// statements, by name; fileCount receives the number of such files, listed or not.
QVector<MetControlFile> metControlFiles(const QString& folder, int& fileCount);

// The AERMET version a job read from files written by others gets: the public AERMET's.
inline const QString kPublicAermetVersion = "A24142";
