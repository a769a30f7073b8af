/*
 * Lets a user type or pick an AERMET job's dates, and builds the set-up page that several pathways
 * share. A date box keeps its own record of the digits typed in one section, makes a year, month
 * and day of them, and refuses them when they name no day; its TypedEntry stores a date taken in
 * the job's own string. The box's lowest date stands for no date, so showing, typing and storing
 * each test for it. The page's other fields get keyword rules and are carried to and from a
 * pathway by showPathway and storePathway. The job and its strings are held by reference and must
 * outlive the widgets.
 */
#include "metdatapage.h"

#include "aermetjob.h"
#include "appstate/workingstate.h"
#include "aermetauditdialog.h"
#include "common/fieldguard.h"
#include "common/typedentry.h"
#include "common/modal.h"
#include "common/prompter.h"
#include "keywordvalue.h"
#include "projectdb/ruledfield.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// What a date box shows for no date.
const QString kNoDate = " ";

} // namespace

MetDateBox::MetDateBox(QWidget* parent, QString& stored)
    : QDateEdit(parent)
    , stored(stored)
{
    // sectionAt counts characters of this layout and metDateOf writes it out in full, so a change
    // here has to be made there too.
    setDisplayFormat("yyyy/MM/dd");
    // The lowest date doubles as "no date": metDateOf turns 1970/01/01 into an empty text, so it
    // is never stored as a job's date.
    setDateRange(QDate(1970, 1, 1), QDate(2099, 12, 31));
    setSpecialValueText(kNoDate);
    setCalendarPopup(true);
    setDate(minimumDate());
    // Back at "no date" (a new job, a cleared box), the box shows blank again.
    connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
        // typeKey empties the special text when the first digit comes; without this a box set back
        // to its minimum would read 1970/01/01 instead of blank.
        if (date == minimumDate()) {
            setSpecialValueText(kNoDate);
        }
    });
    TypedEntry::Rules rules;
    rules.finishTyping = [this] { return finishDigits(); };
    // guardMetPeriod sets periodRefusal on the end box alone, and may do so after construction;
    // until then, and for a start box, nothing is refused here.
    rules.refusal = [this](const QString&) { return periodRefusal ? periodRefusal() : QString(); };
    rules.message = [this](const QString& refusal) {
        return (place ? place() + ", " : QString()) + fieldLabel(this) + ": " + refusal;
    };
    rules.held = [this] { return storedText(); };
    // The text passed in is ignored: the date is read from the box, so the job gets "yyyy/MM/dd"
    // or an empty text, never the blank shown for no date. "this->" is needed because the
    // constructor's parameter has the member's name.
    rules.store = [this](const QString&) { this->stored = metDateOf(*this); };
    rules.show = [this](const QString& text) { showText(text); };
    entry = new TypedEntry(this, lineEdit(), std::move(rules));
}

QString MetDateBox::storedText() const
{
    const QDate date = metDateOf(stored);
    return date.isValid() ? date.toString(displayFormat()) : kNoDate;
}

void MetDateBox::showText(const QString& text)
{
    // Digits still pending belong to the date being replaced; left here, finishDigits would judge
    // them again.
    digits.clear();
    const QDate date = QDate::fromString(text, displayFormat());
    setDate(date.isValid() ? date : minimumDate());
    // A box already at its minimum sends no dateChanged, so the blank has to be restored here as
    // well. That is the case after a first digit typed into a blank box and then refused.
    if (!date.isValid()) {
        setSpecialValueText(kNoDate);
    }
}

void MetDateBox::keyPressEvent(QKeyEvent* event)
{
    // typeKey returns from several places; recording the caret here covers each of them, so the
    // next key can tell whether the caret was moved in between.
    typeKey(event);
    caretAfterKey = caret();
}

std::array<int, 3> MetDateBox::caret() const
{
    const QLineEdit* edit = lineEdit();
    return {edit->cursorPosition(), edit->selectionStart(), edit->selectionLength()};
}

void MetDateBox::typeKey(QKeyEvent* event)
{
    const QString text = event->text();
    const bool isDigit = text.size() == 1 && text[0].isDigit();
    // A full section moves on by itself: the separator typed after it would skip the next
    // section, and "1988/03/01" would give 1988/01/03.
    const bool isSeparator = text.size() == 1 && QString("/-.").contains(text[0]);
    const QLineEdit* edit = lineEdit();
    // With a section selected the key replaces the selection, so its start tells the section,
    // whichever end the cursor is at.
    const int at = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (isSeparator && at > 0 && !edit->text().at(at - 1).isDigit()) {
        event->accept();
        return;
    }
    // Digits begin a section's typing where none are pending (the date may have been picked or
    // set since), or where the caret moved since the last key: typed over a section selected
    // again, they replace those typed there before.
    if (sectionAt(at) != digitsSection || digits.isEmpty() || caret() != caretAfterKey) {
        startSection(sectionAt(at));
    }
    // The box cannot show "88" as a year, so the separator completes it here: "88/" puts 1988 in
    // the box and selects the month. The key goes no further, or the box would move on once more.
    if (isSeparator && isShortYear()) {
        if (const QString refusal = completeShortYear(); !refusal.isEmpty()) {
            refuseDigits(refusal);
        } else {
            setSelectedSection(QDateTimeEdit::MonthSection);
        }
        event->accept();
        return;
    }
    // A separator ends a section early, so "3/" is month 3. If the date is valid the key still
    // goes on to the box below, which moves to the next section.
    if (const std::optional<std::array<int, 3>> typed = isSeparator ? typedDate(true) : std::nullopt) {
        if (const QString refusal = takeTyped(*typed); !refusal.isEmpty()) {
            refuseDigits(refusal);
            event->accept();
            return;
        }
    }
    // The blank of "no date" takes no digits: the date shows, and the digits go to its year.
    if (date() == minimumDate() && !specialValueText().isEmpty() && isDigit) {
        setSpecialValueText(QString());
        setCurrentSection(QDateTimeEdit::YearSection);
        setSelectedSection(QDateTimeEdit::YearSection);
        // The digits now belong to the year whatever section the caret was over in the blank, and
        // the date they are tried against is the minimum, so 1988 is tried as 1988/01/01.
        startSection(QDateTimeEdit::YearSection);
    }
    if (isDigit) {
        digits += text;
    }
    // The box takes the key before the finished digits are judged, so that a refusal comes last
    // and replaces whatever the box made of them.
    QDateEdit::keyPressEvent(event);
    if (const std::optional<std::array<int, 3>> typed = isDigit ? typedDate(false) : std::nullopt) {
        if (const QString refusal = takeTyped(*typed); !refusal.isEmpty()) {
            refuseDigits(refusal);
        }
    }
}

void MetDateBox::focusOutEvent(QFocusEvent* event)
{
    // The box's entry has finished the digits as it was left, unless its window was closing.
    digits.clear();
    QDateEdit::focusOutEvent(event);
}

bool MetDateBox::focusNextPrevChild(bool next)
{
    // The blank of "no date" has no sections for Tab to go through, and Qt's date box would
    // keep the focus on it for good.
    if (date() == minimumDate() && !specialValueText().isEmpty()) {
        return QWidget::focusNextPrevChild(next);
    }
    return QDateEdit::focusNextPrevChild(next);
}

QString MetDateBox::finishDigits()
{
    // A short year has to be put into the box; other digits are only checked, since the box has
    // taken those itself. A lone "3" left in the month counts as month 3.
    if (isShortYear()) {
        return completeShortYear();
    }
    const std::optional<std::array<int, 3>> typed = typedDate(true);
    return typed ? takeTyped(*typed) : QString();
}

void MetDateBox::startSection(QDateTimeEdit::Section section)
{
    digitsSection = section;
    digits.clear();
    // Digits are tried against the date from before the typing, not the one the box shows
    // meanwhile. With 1988/01/31 held, "02" is tried as 1988/02/31 and refused.
    dateBefore = date();
}

// The box's own current section does not follow a section selected in code; the text's
// layout ("yyyy/MM/dd") tells where a key goes.
QDateTimeEdit::Section MetDateBox::sectionAt(int position)
{
    // In "1988/03/01" the caret positions 0 to 4 are the year's, 5 to 7 the month's and 8 on the
    // day's; the place right after a section's last digit still counts as that section.
    return position < 5 ? QDateTimeEdit::YearSection
        : position < 8  ? QDateTimeEdit::MonthSection
                        : QDateTimeEdit::DaySection;
}

std::optional<std::array<int, 3>> MetDateBox::typedDate(bool isEnded) const
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    const int value = digits.toInt();
    std::array<int, 3> typed{dateBefore.year(), dateBefore.month(), dateBefore.day()};
    // A month's first digit above 1, or a day's above 3, can begin no longer number.
    const bool isWhole = digits.size() == 2 || isEnded;
    switch (digitsSection) {
    case QDateTimeEdit::YearSection:
        // One or three digits make no year even when the section is left, and two do only then,
        // since "19" may be the start of 1988.
        if (digits.size() != 4 && !(digits.size() == 2 && isEnded)) {
            return std::nullopt;
        }
        typed[0] = digits.size() == 2 ? metFullYear(value) : value;
        break;
    case QDateTimeEdit::MonthSection:
        // "0" or "1" waits for a second digit, as 01 to 12 may follow; "2" is taken as February at
        // once.
        if (!isWhole && digits[0] <= '1') {
            return std::nullopt;
        }
        typed[1] = value;
        break;
    case QDateTimeEdit::DaySection:
        // "3" waits, as 30 or 31 may follow; "4" is the 4th at once.
        if (!isWhole && digits[0] <= '3') {
            return std::nullopt;
        }
        typed[2] = value;
        break;
    default:
        return std::nullopt;
    }
    return typed;
}

QString MetDateBox::takeTyped(const std::array<int, 3>& typed)
{
    // Cleared whether or not the date is valid, so the same digits are not judged a second time
    // when the box is left.
    digits.clear();
    if (QDate(typed[0], typed[1], typed[2]).isValid()) {
        return {};
    }
    // The parts are padded to the box's layout: month 13 typed over 1988/03/01 is named
    // '1988/13/01'.
    return QString("'%1/%2/%3' is not a date")
        .arg(typed[0], 4, 10, QChar('0'))
        .arg(typed[1], 2, 10, QChar('0'))
        .arg(typed[2], 2, 10, QChar('0'));
}

void MetDateBox::refuseDigits(const QString& refusal)
{
    const QDateTimeEdit::Section section = digitsSection;
    entry->refuseTyping(refusal);
    // Selecting the section again lets the next digits replace it, so the user can retype the part
    // that was refused.
    setSelectedSection(section);
}

bool MetDateBox::isShortYear() const
{
    return digitsSection == QDateTimeEdit::YearSection && digits.size() == 2;
}

QString MetDateBox::completeShortYear()
{
    // Call this only when isShortYear holds: two digits in the year section, taken as ended,
    // always give a date, and without that the optional may be empty.
    const std::array<int, 3> typed = *typedDate(true);
    if (QString refusal = takeTyped(typed); !refusal.isEmpty()) {
        return refusal;
    }
    setSpecialValueText(QString());
    setDate(QDate(typed[0], typed[1], typed[2]));
    return {};
}

void MetDateBox::mousePressEvent(QMouseEvent* event)
{
    QDateEdit::mousePressEvent(event);
    // From a box with no date the calendar would open at January 1970. Only the page shown is
    // changed; no date is selected, so closing the calendar leaves the box blank.
    if (date() == minimumDate() && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

QDateEdit* newMetDateBox(QWidget* parent, QString& stored)
{
    return new MetDateBox(parent, stored);
}

void guardMetPeriod(QDateEdit* start, QDateEdit* end, std::function<QString()> place)
{
    // An end box of another type cannot carry a refusal, so nothing is guarded then, and neither
    // box gets its place.
    auto* typedEnd = dynamic_cast<MetDateBox*>(end);
    if (!typedEnd) {
        return;
    }
    // Both dates are read when the check runs, so a start changed later counts. The boxes are held
    // by pointer and must live as long as each other.
    typedEnd->periodRefusal = [start, typedEnd] { return metPeriodRefusal(metDateOf(*start), metDateOf(*typedEnd)); };
    for (QDateEdit* box : {start, end}) {
        if (auto* typed = dynamic_cast<MetDateBox*>(box)) {
            typed->place = place;
        }
    }
}

void showMetDate(QDateEdit& box, const QString& text)
{
    const QDate date = metDateOf(text);
    // A text that is no date goes to the minimum, which metDateOf reads back as empty, so showing
    // and storing an unset date leaves it unset.
    box.setDate(date.isValid() ? date : box.minimumDate());
}

QString metDateOf(const QDateEdit& box)
{
    return box.date() == box.minimumDate() ? QString() : box.date().toString("yyyy/MM/dd");
}

namespace {

std::function<QString(const QString&)> formOf(const QString& key)
{
    // The key is copied into the function, which outlives this call.
    return [key](const QString& text) { return keywordFormRefusal(key, text); };
}

} // namespace

void takeKeyword(QLineEdit* edit, const QString& key, std::function<QString()> place)
{
    // takeRule looks up the table's rule by key; the function from formOf adds what the keyword
    // reads beyond it.
    takeRule(edit, key, formOf(key), std::move(place));
}

void takeKeyword(QComboBox* box, const QString& key, std::function<QString()> place)
{
    takeRule(box, key, formOf(key), std::move(place));
}

std::function<QString()> pagePlace(const AermetJob& job, const QString& page)
{
    // The job is captured by reference so that a message names it as it then stands; it must
    // outlive each field given this function. The page name is copied.
    return [&job, page] { return jobPlace(job) + ", " + page; };
}

QComboBox* newChoiceBox(const QStringList& choices, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(choices);
    return box;
}

void chooseDataFile(QLineEdit& edit, const QString& projectDir, const QString& filter,
                    const QString& extension)
{
    Prompter::FileRequest request;
    request.mode = Prompter::FileMode::Open;
    request.directory = projectDir + "/mruns";
    request.filter = filter;
    request.defaultSuffix = extension;
    // The path is put in the edit as chosen, with no copy of the file and no shortening to the
    // project folder.
    if (const std::optional<QString> chosen = prompter().chooseFile(request)) {
        edit.setText(*chosen);
    }
}

MetDataPage::MetDataPage(AermetJob& job, const WorkingState& main, const Captions& captions,
                         QString& storedStart, QString& storedEnd, QWidget* owner)
    : QWidget(owner)
    , job(job)
    , main(main)
{
    JvPageControl1 = new QTabWidget(this);
    sheet = new QWidget(JvPageControl1);
    JvPageControl1->addTab(sheet, captions.tab);
    (new QVBoxLayout(this))->addWidget(JvPageControl1);
    auto* columns = new QHBoxLayout(sheet);
    sheetLayout = new QVBoxLayout;
    auto* stationColumn = new QVBoxLayout;
    columns->addLayout(sheetLayout, 1);
    columns->addLayout(stationColumn, 1);
    // The groups keep their heights at the top of their column.
    columns->setAlignment(sheetLayout, Qt::AlignTop);
    columns->setAlignment(stationColumn, Qt::AlignTop);

    auto* identifier = new QGroupBox("Identifier", sheet);
    auto* ids = new QFormLayout(identifier);
    edrunfile = new QLineEdit(identifier);
    edrunfile->setEnabled(false);
    cbmodel = newChoiceBox({"AERMOD"}, identifier);
    cbmodel->setEnabled(false);
    ids->addRow("Aermet File Name", edrunfile);
    ids->addRow("Target Model", cbmodel);

    auto* period = new QGroupBox("Period to Process", sheet);
    auto* dates = new QFormLayout(period);
    // The boxes get the job's own strings and write to them as a date is taken, without waiting
    // for storePathway.
    dtstart = newMetDateBox(period, storedStart);
    dtend = newMetDateBox(period, storedEnd);
    dates->addRow("From", dtstart);
    dates->addRow("To", dtend);

    auto* file = new QGroupBox(captions.file, sheet);
    fileGroup = new QFormLayout(file);
    auto* fileRow = new QHBoxLayout;
    fileEdit = new QLineEdit(file);
    bbopenmet = new QPushButton("Select", file);
    fileRow->addWidget(fileEdit);
    fileRow->addWidget(bbopenmet);
    fileGroup->addRow("File Name", fileRow);
    // Messages name the edit by its row's label.
    qobject_cast<QLabel*>(fileGroup->labelForField(fileRow))->setBuddy(fileEdit);

    auto* location = new QGroupBox(captions.location, sheet);
    locationGroup = new QFormLayout(location);
    edsiteid = new QLineEdit(location);
    edlat = new QLineEdit(location);
    edlong = new QLineEdit(location);
    edtzone = new QLineEdit(location);
    edelev = new QLineEdit(location);
    locationGroup->addRow("Site ID", edsiteid);
    locationGroup->addRow("Lat", edlat);
    locationGroup->addRow("Long", edlong);
    locationGroup->addRow("Time offset", edtzone);
    locationGroup->addRow("Elevation (m ASL)", edelev);
    // The guards below take copies of place, so it has to be set before them; set later, their
    // messages would have no job or page to name.
    place = pagePlace(job, captions.page);
    guardMetPeriod(dtstart, dtend, place);
    takeKeyword(edrunfile, "aermet.RUNFILE", place);
    takeKeyword(cbmodel, "aermet.MODEL", place);
    takeKeyword(fileEdit, "aermet.DATA", place);
    takeKeyword(edsiteid, "aermet.SITEID", place);
    takeKeyword(edlat, "aermet.LATITUDE", place);
    takeKeyword(edlong, "aermet.LONGITUDE", place);
    takeKeyword(edtzone, "aermet.TADJUST", place);
    takeKeyword(edelev, "aermet.ELEVATION", place);

    auto* audit = new QGroupBox("Processing and Audit", sheet);
    auto* auditRow = new QFormLayout(audit);
    bbaudit = new QPushButton("... Edit Values", audit);
    auditRow->addRow("Modify Audit Parameters or Ranges", bbaudit);

    for (QWidget* group : {identifier, period, file}) {
        sheetLayout->addWidget(group);
    }
    stationColumn->addWidget(location);
    stationColumn->addWidget(audit);
}

void MetDataPage::showJobId(const AermetJob& record)
{
    // Both fields are disabled, so this is how they get their text; storePathway does not read
    // them back.
    edrunfile->setText(record.jobid.Frunfile);
    cbmodel->setCurrentText(record.jobid.Frunmodel);
}

void MetDataPage::openAudit(const QString& caption)
{
    // The dialog is given the page's own job, not a copy, and lives only for this call.
    AermetAuditDialog audit(job, main.projectDir, this);
    audit.setWindowTitle(caption);
    showModal(audit);
}

