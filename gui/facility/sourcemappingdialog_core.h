#pragma once
// The inventory source mapping's work: the two source lists, the plant's mapping rows, and
// the plant's emissions by chemical worked out from the mapped inventory. Messages go
// through the prompter with the program's texts.

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The distinct release points of the plant's inventory emissions, in order; false with
// the driver's text in error.
bool InventorySources(const QSqlDatabase& db, const QString& plantId, QStringList& sources,
                      QString& error);

// The SRCID of the plant's sources, in order.
bool PlantSourceIds(const QSqlDatabase& db, const QString& plantId, QStringList& sources,
                    QString& error);

// The plant's mapping rows: plant_id, SRCID, RECMEDID, FRACTION (and the row's rowid in
// the last column). SRCID, RECMEDID and FRACTION edit in place and reach plant.inv_map at
// once; a value the column cannot hold is refused with a message.
class SourceMapModel : public QSqlQueryModel
{
public:
    static constexpr int kRowIdColumn = 4;

    SourceMapModel(const QSqlDatabase& db, QObject* parent);

    // RefreshMap: the current plant's rows, ordered by SRCID. An empty plant id shows none.
    bool refresh(const QString& plantId, QString& error);
    QString plantId() const { return plant; }
    bool contains(const QString& srcId, const QString& releasePoint) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QSqlDatabase db;
    QString plant;
};

// The key of an editable column of the map (1 SRCID, 2 RECMEDID, 3 FRACTION) in the table of
// field rules ("inv_map.FRACTION"); empty for the others.
QString sourceMapKey(int column);

// The fraction of a new tie from the text typed: above 0 up to 1, as its rule says. No value,
// with the message in error, for a text that is no number or a fraction out of range ("Not a
// valid fraction!").
std::optional<double> MappingFraction(const QString& text, QString& error);

// Why a text cannot stand in an editable cell of the map (a source id, a release point id, a
// fraction), as the column's rule says, an empty one included; empty when it can.
QString sourceMapCellRefusal(int column, const QString& text);

// "Add to Map": stores one tie of the plant.
bool AddSourceMapping(const QSqlDatabase& db, const QString& plantId, const QString& srcId,
                      const QString& releasePoint, double fraction, QString& error);

// Deletes mapping rows by rowid, all or none.
bool DeleteSourceMappings(const QSqlDatabase& db, const std::vector<qint64>& rowIds,
                          QString& error);

// "Clear Map": every mapping row of the plant.
bool ClearSourceMap(const QSqlDatabase& db, const QString& plantId, QString& error);

// "Update Plant Emissions": replaces the plant's emissions by those of the mapped inventory,
// in one transaction; the messages on the way are shown. True when updated.
bool UpdatePlantEmissions(const QSqlDatabase& db, const QString& plantId);

// "Clear Plant Emissions", after the question; true when removed.
bool ClearPlantEmissions(const QSqlDatabase& db, const QString& plantId);
