#pragma once
// The vertex dialog "Vertices for Polygonal Source": the corners of an AREAPOLY source.

#include <QDialog>

class QTableWidget;
class TableCursor;
class RunBase;

class PolygonVertexDialog : public QDialog
{
    Q_OBJECT
public:
    // runSrcId: the source's key; sourceCursor: the source list's current row.
    PolygonVertexDialog(RunBase& runbase, int runSrcId, TableCursor& sourceCursor, QWidget* owner);

    // The number of vertices shown, set by the opener to the source's NVERTS.
    int vertexCount = 0;

    // Shows the stored corners; on the first showing only, so nothing typed is read over.
    void FormActivate();
    void bsaveClick();

    QTableWidget* vertgrd = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString cellName(int row, int column) const;

    RunBase& runbase;
    const int runSrcId;
    bool isLoaded = false;
};
