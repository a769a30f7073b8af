#pragma once
// The AERMET input files of a job folder, as the input file chooser lists them.

#include <QString>
#include <QVector>

struct MetControlFile
{
    QString runFile; // file name without folder
    QString model;
    QString location;
};

// The "*.inp" files of folder whose first line marks an AERMET input file, by name;
// fileCount receives the number of "*.inp" files, listed or not.
QVector<MetControlFile> metControlFiles(const QString& folder, int& fileCount);
