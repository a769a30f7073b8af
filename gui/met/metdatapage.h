#pragma once
// What the four AERMET job set-up pages share: the date boxes with their "yy/MM/dd" texts,
// the choice of a data file, and the layout of the upper-air, surface and onsite pages
// ("Identifier", "Period to Process", a data file, a station location and the QA audit), and
// the check of a field that takes only what its keyword reads.

#include <QDateEdit>
#include <QString>
#include <QStringList>
#include <QLineEdit>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
struct AermetJob;
struct WorkingState;
class TypedEntry;

// A date box of a job: "yyyy/MM/dd", typed or picked from its calendar. Its lowest date,
// 1970/01/01, is "no date": the box then shows blank, the first digit typed starts the year,
// and the calendar opens at this month. A year typed with two digits is read as the job's
// files read one ("88/03/01" is 1988/03/01). A year, month or day typed that gives no date
// ("88/02/30", a month 13, February typed over the 31st) is refused where it is typed, as
// every typed text is (typedentry.h): the message names the place and the field, the box
// shows the job's date again, never one made of the parts typed so far, and a command it
// stops does not run.
class MetDateBox : public QDateEdit
{
public:
    // stored: the job's date ("yyyy/MM/dd", empty for none); a date taken goes there.
    MetDateBox(QWidget* parent, QString& stored);

    // What a refusal names before the field: the job and page.
    std::function<QString()> place;
    // Why the date shown is refused beyond being a day (an end before its start); empty: taken.
    std::function<QString()> periodRefusal;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A key typed, as keyPressEvent takes it.
    void typeKey(QKeyEvent* event);
    // Where the edit's cursor and selection are.
    std::array<int, 3> caret() const;
    // The job's date as the box shows it.
    QString storedText() const;
    void showText(const QString& text);
    // Digits still being typed give their date before the box is committed: the refusal of
    // a date they give that names no day, else an empty text.
    QString finishDigits();
    // Two digits typed in the year section, which the box itself does not show.
    bool isShortYear() const;
    // Puts the full year for them: the refusal of the date they give, else an empty text.
    QString completeShortYear();
    // The date the digits typed into the current section ask for, once they are complete
    // (isEnded: the section is left); none while more may follow.
    std::optional<std::array<int, 3>> typedDate(bool isEnded) const;
    // The refusal of a typed date that names no day; the digits are done with.
    QString takeTyped(const std::array<int, 3>& typed);
    // Refuses the digits typed: the box shows the job's date, the section they were typed in
    // selected.
    void refuseDigits(const QString& refusal);
    void startSection(QDateTimeEdit::Section section);
    static QDateTimeEdit::Section sectionAt(int position);

    // The digits typed since the current section was entered (the box itself takes none
    // that cannot begin a year of its range, so "88" never shows there), and the date the
    // box held then.
    QDateTimeEdit::Section digitsSection = QDateTimeEdit::NoSection;
    QString digits;
    QDate dateBefore;
    std::array<int, 3> caretAfterKey{}; // moved since, the next digit starts the section again
    QString& stored;
    TypedEntry* entry; // the box as a place typed into
};
QDateEdit* newMetDateBox(QWidget* parent, QString& stored);
// The start and end boxes of a period: an end before the start is refused when the end box is
// left (the start may be changed first), its message naming place and the field.
void guardMetPeriod(QDateEdit* start, QDateEdit* end, std::function<QString()> place);
// Shows a job date; a text that is no date (a date never entered) shows no date.
void showMetDate(QDateEdit& box, const QString& text);
// The box's date as the job keeps it: "yyyy/mm/dd", or empty for no date.
QString metDateOf(const QDateEdit& box);

// The field takes its rule from the table of field rules by key ("aermet.NWS_HGT"), and the
// form its keyword reads beyond it (keywordFormRefusal): another text is refused when it is
// left, the message naming place (the job and page), then the field.
void takeKeyword(QLineEdit* edit, const QString& key, std::function<QString()> place);
// The same for an editable drop-down.
void takeKeyword(QComboBox* box, const QString& key, std::function<QString()> place);
// "AERMET job <run file>, <page>", as the job stands when a message is shown.
std::function<QString()> pagePlace(const AermetJob& job, const QString& page);

// An editable drop-down of the given choices.
QComboBox* newChoiceBox(const QStringList& choices, QWidget* parent);

// Asks for a data file in <project>/mruns; the chosen path goes into the edit, a cancel
// leaves it. filter is a file chooser's filter (dataFileFilter).
void chooseDataFile(QLineEdit& edit, const QString& projectDir, const QString& filter,
                    const QString& extension);

// The upper-air, surface and onsite pages.
class MetDataPage : public QWidget
{
    Q_OBJECT

public:
    struct Captions
    {
        QString page;     // as the job window's tree names it
        QString tab;
        QString file;     // the data-file group
        QString location; // the station group
    };
    // storedStart, storedEnd: the job's period on the page's pathway.
    MetDataPage(AermetJob& job, const WorkingState& main, const Captions& captions, QString& storedStart,
                QString& storedEnd, QWidget* owner);

    // Shows the job's run file and version; the pages' own fields come from their pathway.
    void showJobId(const AermetJob& job);

    QTabWidget* JvPageControl1 = nullptr;
    QLineEdit* edrunfile = nullptr;
    QComboBox* cbmodel = nullptr;
    QDateEdit* dtstart = nullptr;
    QDateEdit* dtend = nullptr;
    QLineEdit* fileEdit = nullptr; // eduafile, edsurffile or edonsitefile
    QPushButton* bbopenmet = nullptr;
    QLineEdit* edsiteid = nullptr;
    QLineEdit* edlat = nullptr;
    QLineEdit* edlong = nullptr;
    QLineEdit* edtzone = nullptr;
    QLineEdit* edelev = nullptr;
    QPushButton* bbaudit = nullptr;

protected:
    // What a refusal on the page names first: the job and the page.
    std::function<QString()> place;
    // The page's sheet, its data-file and location groups, for the page's own controls: two
    // columns, the data (sheetLayout) and the station with its audit.
    QWidget* sheet = nullptr;
    QFormLayout* fileGroup = nullptr;
    QFormLayout* locationGroup = nullptr;
    QVBoxLayout* sheetLayout = nullptr;

    // The date pair, data file and station every pathway has.
    template <typename Pathway>
    void showPathway(const Pathway& pathway)
    {
        showMetDate(*dtstart, pathway.start);
        showMetDate(*dtend, pathway.end);
        fileEdit->setText(pathway.afile);
        edsiteid->setText(pathway.siteid);
        edlat->setText(pathway.latitude);
        edlong->setText(pathway.longitude);
        edtzone->setText(pathway.tadjust);
        edelev->setText(pathway.elevation);
    }
    template <typename Pathway>
    void storePathway(Pathway& pathway) const
    {
        pathway.start = metDateOf(*dtstart);
        pathway.end = metDateOf(*dtend);
        pathway.afile = fileEdit->text();
        pathway.siteid = edsiteid->text();
        pathway.latitude = edlat->text();
        pathway.longitude = edlong->text();
        pathway.tadjust = edtzone->text();
        pathway.elevation = edelev->text();
    }

    // Opens the QA audit dialog with the caption.
    void openAudit(const QString& caption);

    AermetJob& job;
    const WorkingState& main;
};
