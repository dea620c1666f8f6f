/*
 * Imports a time-recorder file with the record layout typed in the boxes. The constructor fills
 * the boxes from the stored layout, bbtnOkClick checks them and asks for a path, and importFile
 * checks them again, since it can be called by itself, and hands the path to importOnWorker. There
 * the import runs on a second thread while the window thread shows progress and passes on a
 * Cancel. The two threads share a few atomics; the result itself is read after the join. A
 * successful import marks the opener's data for reloading and closes the dialog.
 */
#include "Cwa510_01.h"

#include "CwaEntry.h"
#include "CwaImport.h"

#include "corekit/base/Connection.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/TimeRecorderLayout.h"
#include "corekit/ui/BaseFormsInput.h"
#include "corekit/ui/DialogButtons.h"
#include "corekit/ui/WaitForm.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

VE_REGISTER_FORM(TCwa510_01Form);

namespace {

// Bad records named in the message at most; the count says the rest.
constexpr int kListedBadRecords = 20;

// The length limits the digits typed, not the value: 2 allows up to 99, 1 a single digit.
QLineEdit *digitBox(QWidget *parent, const QString &name, int length)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(length);
    box->setMaximumWidth(60);
    ck::installDigitFilter(box, ck::DigitFilter::Integer);
    return box;
}

} // namespace

// Runs in the window thread and returns when the worker has ended. An exception from either thread
// reaches the caller here, after the join.
cwa::ImportResult TCwa510_01Form::importOnWorker(const QString &path, const cwa::RecordLayout &layout)
{
    // done, finished and steps each have one writing thread, and cancel is set by the window and
    // read by the worker. result and failure are not atomic: the worker alone writes them, and the
    // window must not read them before join().
    std::atomic<qint64> done{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::atomic<int> steps{0};   // of the window's loop below
    cwa::ImportResult result;
    std::exception_ptr failure;
    // Taken in the window thread, so the worker needs nothing but this target to open its own
    // connection and never touches the window's one.
    const ck::Connection::Target target = ck::accountSetConnection().target();
    const qint64 size = QFileInfo(path).size();
    std::thread worker([&] {
        try {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                result.readError = file.errorString();
            } else {
                ck::Connection db;
                db.open(target);
                result = cwa::importPunches(db, file, layout, [&](qint64 read, qint64) {
                    done = read;
                    // With the whole file read, the commit is near: a Cancel
                    // pressed up to here is honoured once a full step of the
                    // window's loop has run.
                    if (read >= size) {
                        // Two steps are needed because one may be half done. If steps is 7 here,
                        // the pass under way may have asked wait.step() before the file was
                        // finished; its end makes 8, and the pass that ends with 9 surely asked
                        // afterwards. Testing cancel as well keeps this from waiting forever when
                        // the window's loop has ended by an exception and steps no longer grows.
                        const int asked = steps;
                        while (steps < asked + 2 && !cancel)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                    return !cancel;
                });
            }
        } catch (...) {
            // An exception that left the thread function would end the program, so it is kept and
            // thrown again in the window thread.
            failure = std::current_exception();
        }
        // Set after the try block, so success, a read error and an exception all end the window's
        // loop.
        finished = true;
    });
    try {
        ck::CancellableWait wait(QStringLiteral("CWA51001017"), size);
        while (!finished) {
            // cancel is never set back. The loop goes on after a Cancel until the worker has
            // noticed it and finished.
            if (!wait.step(done))
                cancel = true;
            // An empty file shows 0 instead of dividing by zero, and min() keeps the bar within
            // 100. Multiplying first keeps the fraction: 5000 of 20000 bytes gives 500000 / 20000
            // = 25.
            ProgressBar1->setValue(size > 0 ? int(std::min<qint64>(done, size) * 100 / size) : 0);
            ++steps;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    } catch (...) {
        // The worker uses local variables of this function, and destroying a thread that was not
        // joined ends the program. It is therefore told to stop and waited for before the
        // exception goes on.
        cancel = true;
        worker.join();
        throw;
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

TCwa510_01Form::TCwa510_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("CWA510"), parent)
{
    setObjectName(QStringLiteral("Cwa510_01Form"));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    edtLength = digitBox(this, QStringLiteral("edtLength"), 2);
    edtWidths = new QLineEdit(this);
    edtWidths->setObjectName(QStringLiteral("edtWidths"));
    // The mask keeps the dots in text() even when no digit is typed, so this box never reads as
    // empty.
    edtWidths->setInputMask(QStringLiteral("9.9.9.9.9"));
    edtWidths->setMaximumWidth(100);
    edtCard = digitBox(this, QStringLiteral("edtCard"), 1);
    edtDate = digitBox(this, QStringLiteral("edtDate"), 1);
    edtHour = digitBox(this, QStringLiteral("edtHour"), 1);
    edtMinute = digitBox(this, QStringLiteral("edtMinute"), 1);
    edtInOut = digitBox(this, QStringLiteral("edtInOut"), 1);
    cbClock = new QComboBox(this);
    cbClock->setObjectName(QStringLiteral("cbClock"));
    // Three blank items, so that the stored clock type can be selected below; SetInterface writes
    // their texts by index.
    cbClock->addItems({QString(), QString(), QString()});
    const QList<std::pair<const char *, QWidget *>> rows{
        {"CWA51001002", edtLength}, {"CWA51001003", edtWidths}, {"CWA51001004", edtCard},
        {"CWA51001005", edtDate},   {"CWA51001006", edtHour},   {"CWA51001007", edtMinute},
        {"CWA51001008", edtInOut},  {"CWA51001009", cbClock}};
    for (const auto &[id, box] : rows)
        form->addRow(cwa::entryLabel(this, QString::fromLatin1(id), box), box);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    outer->addWidget(ProgressBar1);
    outer->addStretch(1);
    const ck::DialogButtons buttons = ck::addDialogButtons(this, outer);
    bbtnOk = buttons.ok;
    bbtnExit = buttons.exit;
    connect(bbtnOk, &QPushButton::clicked, this, &TCwa510_01Form::bbtnOkClick);
    setEnterMovesFocus(true);
    runAction([this] {
        const auto boxes = ck::decodeTimeRecorderLayout(
            Commfun::GetSysParams(ck::accountSetConnection(), QStringLiteral("CWA0007")));
        // Without a readable stored layout the boxes stay blank, and OK does nothing until a
        // length is typed.
        if (!boxes)
            return;
        edtLength->setText(boxes->recordLength);
        edtWidths->setText(boxes->widths);
        edtCard->setText(boxes->cardSegment);
        edtDate->setText(boxes->dateSegment);
        edtHour->setText(boxes->hourSegment);
        edtMinute->setText(boxes->minuteSegment);
        edtInOut->setText(boxes->inOutSegment);
        cbClock->setCurrentIndex(boxes->clockType);
    });
    SetInterface();
    resize(400, 380);
}

void TCwa510_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(ck::textOf(QStringLiteral("CWA51001001")));
    cwa::loadEntryLabels(this);
    // The text ids end in 4, 5 and 6: index 0 gives COM00004014, index 2 gives COM00004016.
    for (int i = 0; i < 3; ++i)
        cbClock->setItemText(i, ck::textOf(QStringLiteral("COM0000401%1").arg(4 + i)));
    bbtnOk->setText(ck::textOf(QStringLiteral("CWA51001010")));
    bbtnExit->setText(ck::textOf(QStringLiteral("CWA51001011")));
}

bool TCwa510_01Form::checkLayout()
{
    const ck::TimeRecorderBoxes boxes{edtLength->text().trimmed(), edtWidths->text(), edtCard->text(),
                                      edtDate->text(), edtHour->text(), edtMinute->text(),
                                      edtInOut->text(), cbClock->currentIndex()};
    const ck::TimeRecorderLayout checked = ck::encodeTimeRecorderLayout(boxes);
    // Written back before the result is looked at, because importFile reads the widths from the
    // box again after this check.
    if (!checked.widths.isEmpty())
        edtWidths->setText(checked.widths);
    if (checked.ok())
        return true;
    // One problem is shown at a time. A field without a branch below puts the focus on the widths.
    const ck::FieldProblem &p = checked.problems.first();
    QWidget *focus = edtWidths;
    if (p.field == QLatin1String(ck::kLayoutLength))
        focus = edtLength;
    else if (p.field == QLatin1String(ck::kLayoutCard))
        focus = edtCard;
    else if (p.field == QLatin1String(ck::kLayoutDate))
        focus = edtDate;
    else if (p.field == QLatin1String(ck::kLayoutHour))
        focus = edtHour;
    else if (p.field == QLatin1String(ck::kLayoutMinute))
        focus = edtMinute;
    ck::showProblem(p, focus);
    return false;
}

void TCwa510_01Form::bbtnOkClick()
{
    if (!ck::checkNumberBoxes(this))
        return;
    // An empty length stops here without a message; other layout problems are shown by
    // checkLayout.
    if (edtLength->text().trimmed().isEmpty() || !checkLayout())
        return;
    const QString path = QFileDialog::getOpenFileName(this, windowTitle(), QString(), QStringLiteral("*.*"));
    if (path.isEmpty())
        return;
    importFile(path);
}

bool TCwa510_01Form::importFile(const QString &path)
{
    if (edtLength->text().trimmed().isEmpty() || !checkLayout())
        return false;
    // A trial opening that closes again with this block, so an unreadable file is reported before
    // the import starts. The worker opens the file anew and can still fail, which comes back as
    // readError.
    if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
        ck::showAbout(ck::Message::Kind::Error, QStringLiteral("CWA51001012"), path, file.errorString());
        return false;
    }
    const std::optional<cwa::RecordLayout> layout = cwa::recordLayout(
        {edtLength->text().trimmed(), edtWidths->text(), edtCard->text(), edtDate->text(), edtHour->text(),
         edtMinute->text(), edtInOut->text(), cbClock->currentIndex()});
    bool imported = false;
    // Keeps a second import from being started while this one runs. The returns in the action
    // below leave just the lambda, so the button is enabled again after each outcome.
    bbtnOk->setEnabled(false);
    ProgressBar1->setValue(0);
    runAction([&] {
        const cwa::ImportResult r = importOnWorker(path, *layout);
        ProgressBar1->setValue(r.ok() ? 100 : 0);
        // Cancel and read errors are sorted out first, so what fails the ok() test further down is
        // reported as bad records.
        if (r.cancelled) {
            Commfun::ShowMsg(QStringLiteral("CWA51001018"), 0);
            return;
        }
        if (!r.readError.isEmpty()) {
            ck::showAbout(ck::Message::Kind::Error, QStringLiteral("CWA51001012"), path, r.readError);
            return;
        }
        if (!r.ok()) {
            QStringList lines;
            // With 35 bad records, at most 20 are listed and the closing line says 15 more.
            // badCount is used for that, not the size of the list.
            for (int i = 0; i < r.bad.size() && i < kListedBadRecords; ++i) {
                const cwa::BadRecord &b = r.bad.at(i);
                lines.append(ck::textOf(QStringLiteral("CWA51001014"))
                                 .arg(b.number)
                                 .arg(b.line)
                                 .arg(ck::textOf(b.problem)));
            }
            if (r.badCount > kListedBadRecords)
                lines.append(ck::textOf(QStringLiteral("CWA51001015")).arg(r.badCount - kListedBadRecords));
            ck::showAbout(ck::Message::Kind::Error, QStringLiteral("CWA51001013"), lines.join(QLatin1Char('\n')));
            return;
        }
        ck::showAbout(ck::Message::Kind::Info, QStringLiteral("UMS10000079"),
                      ck::textOf(QStringLiteral("CWA51001016")).arg(r.imported).arg(r.skipped));
        imported = true;
    });
    bbtnOk->setEnabled(true);
    if (imported) {
        setQueryAgain(true);
        accept();
    }
    return imported;
}
