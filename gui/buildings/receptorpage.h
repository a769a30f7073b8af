#pragma once
// The receptor page "Receptors", embedded in the main window: the receptor columns of the
// current run, and the menus that name, make, open, show and blank its receptor files and
// open the receptor point editor.

#include <QPointer>
#include <QWidget>

#include <optional>

class ColumnEdit;
class FieldBinding;
class QAction;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;
class RunBase;
enum class BlankTarget;
enum class ColumnKind;
enum class ReceptorKind;

class ReceptorPage : public QWidget
{
    Q_OBJECT
public:
    explicit ReceptorPage(QWidget* owner);

    // Boundary.
    void CreateBoundary1Click();
    void SelectExistingFile1Click();
    void OpenBndFileClick();
    // Regulatory grid.
    void CreateRegGrid1Click();
    void OpenRegFileClick();
    // Include file.
    void SelIncludeClick();
    void OpenIncludeClick();
    // Discrete grids.
    void CreateDCart1Click();
    void OpenDCartClick();
    void CreateDPol1Click();
    void OpenDPolClick();
    // The discrete polar points as x, y; run after the discrete polar editor closes.
    void CreateDPol2Click();
    // Regular grids.
    void EditCartClick();
    void EditPolClick();
    void CreateCartGridClick();
    void CreatePolGridClick();
    void ViewFile1Click();
    void ViewFile2Click();
    // Blanking of the receptors inside the boundary.
    void BlankReceptors1Click();
    void BlankReceptors2Click();
    void BlankReceptors3Click();
    void BlankReceptors4Click();
    void fpsrcidChange();

    QTabWidget* JvPageControl1 = nullptr;
    QWidget* discrete = nullptr;
    QWidget* regular = nullptr;
    ColumnEdit* fboundfil = nullptr;
    ColumnEdit* frange = nullptr;
    ColumnEdit* fterfil = nullptr;
    ColumnEdit* finclude = nullptr;
    ColumnEdit* fdcfile = nullptr;
    ColumnEdit* fdpfile = nullptr;
    QComboBox* fpsrcid = nullptr;
    ColumnEdit* ecgfile = nullptr;
    ColumnEdit* feast = nullptr;
    ColumnEdit* fxinterval = nullptr;
    ColumnEdit* fxnumber = nullptr;
    ColumnEdit* gcxpnts = nullptr;
    ColumnEdit* fnorth = nullptr;
    ColumnEdit* fyinterval = nullptr;
    ColumnEdit* fynumber = nullptr;
    ColumnEdit* gcypnts = nullptr;
    ColumnEdit* epgfile = nullptr;
    ColumnEdit* fpstart = nullptr;
    ColumnEdit* fprdelta = nullptr;
    ColumnEdit* fpnum = nullptr;
    ColumnEdit* gpradials = nullptr;
    ColumnEdit* fpastart = nullptr;
    ColumnEdit* fpadelta = nullptr;
    ColumnEdit* fpanum = nullptr;
    ColumnEdit* gpangles = nullptr;
    ColumnEdit* fpxinit = nullptr;
    ColumnEdit* fpyinit = nullptr;
    QComboBox* cbsrcid = nullptr;
    QToolButton* bboundary = nullptr;
    QToolButton* bregulatory = nullptr;
    QToolButton* binclude = nullptr;
    QToolButton* bdcart = nullptr;
    QToolButton* bdpolar = nullptr;
    QToolButton* JvArrowButton1 = nullptr;
    QToolButton* JvArrowButton2 = nullptr;

private:
    RunBase& runbase() const;
    void buildDiscreteTab();
    void buildRegularTab();
    // kind in place of the column's own, as for counts held in number columns.
    ColumnEdit* edit(QWidget* sheet, const QString& column, std::optional<ColumnKind> kind = std::nullopt);
    QToolButton* menuButton(QWidget* sheet, const QString& text,
                            std::initializer_list<std::pair<const char*, void (ReceptorPage::*)()>> items);
    void showSources();
    QString projectDir() const;
    QString runId() const;
    QString runText(const QString& column) const;
    bool postRun();
    void message(const QString& text);
    // A file picked in the project's rec folder; empty when none was.
    QString chooseInRec(const QString& caption, const QString& filter) const;
    // True when the editor saved its file.
    bool openEditor(const QString& caption, const QString& path, const QString& kind);
    bool createOrEdit(ReceptorKind kind, const QString& column, QLineEdit* shown,
                      const QString& caption, const QString& editorKind);
    void openDiscrete(ReceptorKind kind, const QString& column, const QString& caption,
                      const QString& editorKind);
    void viewGrid(QLineEdit* name, const QString& extension, const QString& caption,
                  const QString& editorKind, const QString& noName);
    void unlock(const QString& column, QLineEdit* name, std::initializer_list<QWidget*> controls);
    void blank(BlankTarget target);

    FieldBinding* fields = nullptr;
};

// The long-lived instance, created at start-up.
inline QPointer<ReceptorPage> receptorPage;
