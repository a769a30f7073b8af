#pragma once
// The AERMAP job page "Process Specification": identifier, processing options, domain and
// anchor point, terrain data and receptor files, output files. The job window moves the job
// record to and from it; its file selectors fill the record's file lists.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class AermapWindow;
struct AermapDomain;
struct AermapJob;

class AermapJobPage : public QWidget
{
    Q_OBJECT
public:
    AermapJobPage(AermapWindow& window, QWidget* owner);

    void loadFrom(const AermapJob& job);
    // Every field, the site name too; the datum keeps its value when no item is checked.
    void storeInto(AermapJob& job) const;

    // File selectors and folder choosers.
    void bselfilesClick();
    void bselnedClick();
    void bselgridsClick();
    void bselincludeClick();
    void bselnadClick();
    void bdatadirClick();
    // Standard names "mrecs/<name>.inp" and "mrecs/<name>.out". Paths are shown with '/'; the
    // job keeps its stored text until another path is typed.
    void edrunfileExit();
    void edrecoutChange();
    void edsrcoutChange();
    // At most one datum checked.
    void cbnadaClickCheck(QListWidgetItem* item);

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* processing = nullptr;
    QWidget* domain = nullptr;
    QWidget* filespec = nullptr;
    QWidget* outfiles = nullptr;
    QLineEdit* edrunfile = nullptr;
    QLineEdit* edname = nullptr;
    QLineEdit* edtitle1 = nullptr;
    QLineEdit* edtitle2 = nullptr;
    QComboBox* cbterrhgts = nullptr;
    QLineEdit* edflagpole = nullptr;
    QCheckBox* chkdem = nullptr;
    QCheckBox* chktiffdebug = nullptr;
    QComboBox* cbunits = nullptr;
    QLineEdit* edlonmin = nullptr;
    QLineEdit* edlatmin = nullptr;
    QLineEdit* edlonmax = nullptr;
    QLineEdit* edlatmax = nullptr;
    QLineEdit* edxmin = nullptr;
    QLineEdit* edymin = nullptr;
    QLineEdit* edzmin = nullptr;
    QLineEdit* edxmax = nullptr;
    QLineEdit* edymax = nullptr;
    QLineEdit* edzmax = nullptr;
    QLineEdit* edxuser = nullptr;
    QLineEdit* edyuser = nullptr;
    QLineEdit* edxutm = nullptr;
    QLineEdit* edyutm = nullptr;
    QLineEdit* edazone = nullptr;
    QListWidget* cbnada = nullptr;
    QComboBox* cbdatatype = nullptr;
    QLineEdit* eddatadir = nullptr;
    QLineEdit* edfilelist = nullptr;
    QLineEdit* ednadconfl = nullptr;
    QLineEdit* edfilelistned = nullptr;
    QLineEdit* edrecgridlist = nullptr;
    QLineEdit* edrecfilelist = nullptr;
    QCheckBox* chkboundarypts = nullptr;
    QCheckBox* chkbuildings = nullptr;
    QCheckBox* chksources = nullptr;
    QLineEdit* edrecout = nullptr;
    QLineEdit* edsrcout = nullptr;
    QLineEdit* eddhillht = nullptr;
    QLineEdit* eddrecdet = nullptr;
    QLineEdit* eddrecndem = nullptr;
    QLineEdit* eddrecelev = nullptr;
    QLineEdit* eddsrcdet = nullptr;
    QLineEdit* eddsrcndem = nullptr;
    QLineEdit* eddsrcelev = nullptr;
    QPushButton* bselfiles = nullptr;
    QPushButton* bselned = nullptr;
    QPushButton* bselgrids = nullptr;
    QPushButton* bselinclude = nullptr;
    QPushButton* bselnad = nullptr;
    QPushButton* bdatadir = nullptr;

private:
    void buildProcessing();
    void buildDomain();
    void buildInputFiles();
    void buildOutputFiles();
    QLineEdit* edit();
    // Runs a file selector: the list of kind in folder (given after the page is posted)
    // into target.
    void selectFiles(const QString& kind, QString (*folderOf)(const AermapJob&, const QString&), QLineEdit* target);
    void chooseFolder(QLineEdit* target);
    // The domain and anchor point as the page shows them.
    AermapDomain shownDomain() const;

    AermapWindow& window;
};
