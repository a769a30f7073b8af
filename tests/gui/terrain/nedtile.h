#pragma once
// A small NED-style terrain tile for the AERMAP tests, made with GDAL: a GeoTIFF in
// geographic NAD83 coordinates (EPSG 4269), one band of 32-bit floats in strips, 3 arc-second
// cells, as AERMAP's NED reader takes it. The terrain is a plane rising to the north-east,
// z = 100 + 1000 (lat - 36) + 500 (lon + 87) metres; it covers longitudes -87.05 to -86.95 and
// latitudes 36.08 to 36.20, that is UTM zone 16 eastings about 495 500 to 504 500 and
// northings about 3 993 000 to 4 006 600.

#include <QString>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include <vector>

inline bool writeNedTile(const QString& path)
{
    constexpr double kWest = -87.05;
    constexpr double kNorth = 36.20;
    constexpr double kCellDegrees = 1.0 / 1200;
    constexpr int kColumns = 120;
    constexpr int kRows = 144;
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    GDALDatasetH tile = driver ? GDALCreate(driver, path.toUtf8().constData(), kColumns, kRows, 1, GDT_Float32, nullptr)
                               : nullptr;
    if (!tile) {
        return false;
    }
    double transform[6] = {kWest, kCellDegrees, 0, kNorth, 0, -kCellDegrees};
    OGRSpatialReferenceH nad83 = OSRNewSpatialReference(nullptr);
    char* wkt = nullptr;
    bool isWritten = OSRImportFromEPSG(nad83, 4269) == OGRERR_NONE && OSRExportToWkt(nad83, &wkt) == OGRERR_NONE
        && GDALSetGeoTransform(tile, transform) == CE_None && GDALSetProjection(tile, wkt) == CE_None;
    CPLFree(wkt);
    OSRDestroySpatialReference(nad83);
    std::vector<float> row(kColumns);
    for (int j = 0; j < kRows && isWritten; ++j) {
        const double lat = kNorth - (j + 0.5) * kCellDegrees;
        for (int i = 0; i < kColumns; ++i) {
            const double lon = kWest + (i + 0.5) * kCellDegrees;
            row[i] = float(100 + 1000 * (lat - 36.0) + 500 * (lon + 87.0));
        }
        isWritten = GDALRasterIO(GDALGetRasterBand(tile, 1), GF_Write, 0, j, kColumns, 1, row.data(), kColumns, 1,
                                 GDT_Float32, 0, 0)
            == CE_None;
    }
    GDALClose(tile);
    return isWritten;
}
