#pragma once
// The source page "Sources", embedded in the main window: the current run's sources by type
// (a type grid with counts, the list of one type's sources) and the detail page of the
// current source with the edits its type uses; adding, deleting, retyping, copying,
// importing and exporting sources, and the particle, vertex and emission-factor dialogs.

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class HourlySources;
class RowNavigator;
class FieldBinding;
class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;
class TableCursor;
class RunBase;
enum class RateTrigger;

class SourcePage : public QWidget
{
    Q_OBJECT
public:
    explicit SourcePage(QWidget* owner);
    ~SourcePage() override;

    // Called by the main window after connecting, a run change and a new run.
    void RefreshTypeCounts();
    void ClearTypeCounts();
    // Chooses the first type the run has sources of, sets MainWindow::sourceFilter and shows them.
    void SelectFirstSourceType();
    void JvPageControl1Change(QObject* sender);

    void LayoutSourceDetail();
    // A type row (1 to 10) chosen in the type grid.
    void SourcesSelectCell(int row);

    // "New / Delete" and "Change Source Type".
    void maddClick();
    void mdeleteClick();
    void ClearallSources1Click();
    void changetypeClick(const QString& newType);
    bool ApplyTypeChange(const QString& oldType, const QString& newType);

    // Buttons of the detail page.
    void btRemovalParametersClick();
    void bbtimevarClick();
    void bbhourfileClick();
    void fhourlyClick(bool isChecked);
    void bbvertsClick();

    // The rate per unit area follows the emission and geometry edits.
    void femrateExit();
    void fvelExit();
    // The variation flag was emptied: the factors go.
    void ftimevarChange();

    // "Import / Export".
    void impfromrunClick();
    void impfromplantClick();
    void ExporttoPlantBase1Click();
    // Copies a source into a run (mode "COPY" gives it group g, "IMPORT" keeps its group) and
    // reopens the source list; false after showing the database's text.
    bool CopySource(const QString& targetRunId, const QString& sourceRunId, const QString& newId,
                    const QString& oldId, const QString& group, const QString& mode);
    // mode "IMPORT" or "UPDATE" (replaces the run's source of that id).
    bool CopyFromPlantBase(const QString& targetRunId, const QString& plantId,
                           const QString& newId, const QString& oldId, const QString& mode);

    // The current source: the cursor on the source list, and the detail page's bindings.
    TableCursor& sourceCursor() const { return *stackCursor; }
    FieldBinding& sourceFields() const { return *stackFields; }

    // Hand-over from the source-name dialog and the run and plant browsers.
    QString newSourceId;
    QString newSourceGroup;
    bool copyFromCurrent = false;
    QStringList importSources;
    QString importOrigin;

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* srclist = nullptr;
    QWidget* srcdetail = nullptr;
    QTableView* Stackgrd = nullptr;
    RowNavigator* navStack = nullptr;
    QTableWidget* Sources = nullptr;
    QToolButton* bnewdelete = nullptr;
    QToolButton* btype = nullptr;
    QToolButton* bimport = nullptr;
    QAction* madd = nullptr;
    QAction* mdelete = nullptr;
    QAction* ClearallSources1 = nullptr;
    QMap<QString, QAction*> typeItems; // "POINT" -> POINT1 ...
    QAction* impfromrun = nullptr;
    QAction* impfromplant = nullptr;
    QAction* ExporttoPlantBase1 = nullptr;

    RowNavigator* navdet = nullptr;
    QLineEdit* srctype = nullptr;
    QLineEdit* srcid = nullptr;
    QCheckBox* furban = nullptr;
    QLineEdit* fsrcgrp = nullptr;
    QLineEdit* folmgrp = nullptr;
    QComboBox* fpsdgrp = nullptr;
    QLineEdit* fno2ratio = nullptr;
    QPushButton* btRemovalParameters = nullptr;
    QLineEdit* fxs = nullptr;
    QLineEdit* fys = nullptr;
    QLineEdit* fzs = nullptr;
    QLineEdit* fxe = nullptr;
    QLineEdit* fye = nullptr;
    QLineEdit* fht = nullptr;
    // The parameter edits of the "Physical Parameters" box, by column.
    QMap<QString, QLineEdit*> parameterEdits;
    QMap<QString, QLabel*> parameterLabels;
    QGroupBox* buildingGroup = nullptr;
    QMap<QString, QLineEdit*> buildingEdits;
    QPushButton* bbverts = nullptr;
    QLineEdit* femrate = nullptr;
    QLineEdit* faemiss = nullptr;
    QComboBox* ftimevar = nullptr;
    QPushButton* bbtimevar = nullptr;
    QCheckBox* fhourly = nullptr;
    QLineEdit* fhourfile = nullptr;
    QPushButton* bbhourfile = nullptr;

private:
    RunBase& runbase() const;
    QString currentRunId() const;
    QString currentSourceId() const;
    QString currentSourceType() const;
    int typeRow() const; // 1 to 10, 0 while none
    void buildListPage();
    void buildDetailPage();
    QWidget* buildTreatmentBox(QWidget* parent);
    QWidget* buildLocationBox(QWidget* parent);
    QWidget* buildParameterBox(QWidget* parent);
    QWidget* buildEmissionBox(QWidget* parent);
    QLineEdit* boundEdit(const QString& column, QWidget* parent);
    // The edit of a column whose meaning is the source type's (an AREA's sides, a LINE's
    // width) refuses what AERMOD refuses for the type of the source shown.
    void checkByType(QLineEdit* edit, const QString& column);
    void showListColumns();
    void reopenList();
    bool postSource();
    void deriveAreaRate(RateTrigger trigger);
    void leaveDetailIfFocusGone(QWidget* old, QWidget* now);
    QStringList runSourceIds() const;
    HourlySources hourlySources() const;
    void showHourly();
    void showError(const QString& text);

    TableCursor* stackCursor = nullptr;
    FieldBinding* stackFields = nullptr;
    FieldBinding* runFields = nullptr;
    QGridLayout* parameterGrid = nullptr;
    QLabel* lxe = nullptr;
    QLabel* lye = nullptr;
    QLabel* laemiss = nullptr;
    bool isSelectingType = false;
};

// The long-lived instance, created at start-up.
inline QPointer<SourcePage> sourcePage;
