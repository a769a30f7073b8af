#include "aermapfilepicker_core.h"

#include "aermodinput/runinputtables.h"
#include "met/aermetjob.h"

#include <QDir>

#include <algorithm>

QStringList fileSelectionEntries(const QString& kind, const QString& folder, const QSqlRecord& run)
{
    QStringList entries;
    if (kind == "reg") {
        const RowValues row(run);
        for (const char* column : {"RGRIDFIL", "GDCFILNAM", "GDPFILNAM"}) {
            if (row.isSet(column)) {
                entries << ExtractFileName(row.text(column));
            }
        }
        for (const char* column : {"GCNAME", "GPNAME"}) {
            if (row.isSet(column)) {
                entries << row.text(column);
            }
        }
        return entries;
    }
    if (folder.trimmed().isEmpty()) {
        return entries;
    }
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // NED tiles come as GeoTIFF files; older ones were named "...ned".
    const QStringList endings = kind == "ned" ? QStringList{"ned", ".tif", ".tiff"} : QStringList{kind};
    for (const QString& name : names) {
        if (std::any_of(endings.begin(), endings.end(),
                        [&name](const QString& ending) { return name.endsWith(ending, Qt::CaseInsensitive); })) {
            entries << name;
        }
    }
    return entries;
}
