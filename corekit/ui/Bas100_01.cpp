/*
 * Provides the base dialog that program forms build on, together with process-wide slots for
 * report printing, tree printing and grid export. The constructor derives the program id and
 * report file from the code and reads the user's rights into a string of Y and N flags that
 * hasRight tests. Grid layouts load on the first show and are saved when the dialog finishes, both
 * under a key made from form class and grid name.
 */
#include "corekit/ui/Bas100_01.h"
#include "corekit/ui/BaseFormsInput.h"

#include "corekit/base/DbError.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/core/Session.h"
#include "corekit/data/Rights.h"
#include "corekit/ui/Application.h"
#include "corekit/ui/BrowseGrid.h"
#include "corekit/ui/WaitForm.h"

#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>

namespace ck {

namespace {

// A static inside a function is built on first use, so a setter may run before other globals
// exist. Until one is set, the slot holds an empty function.
ReportPrinter &printerSlot()
{
    static ReportPrinter printer;
    return printer;
}

GridExporter &exporterSlot()
{
    static GridExporter exporter;
    return exporter;
}

// A grid named Grid1 on ck::TBas100_01Form gets "Grids/ck_TBas100_01Form/Grid1". An unnamed grid
// uses "grid", so a form with several grids needs names to keep their layouts apart.
QString layoutKey(const QWidget *form, const QWidget *grid)
{
    return QStringLiteral("Grids/%1/%2")
        .arg(QString::fromLatin1(form->metaObject()->className()).replace(QLatin1String("::"), QLatin1String("_")),
             grid->objectName().isEmpty() ? QStringLiteral("grid") : grid->objectName());
}

} // namespace

void setReportPrinter(ReportPrinter printer)
{
    printerSlot() = std::move(printer);
}

ReportPrinter reportPrinter()
{
    return printerSlot();
}

namespace {
TreePrinter &treePrinterSlot()
{
    static TreePrinter printer;
    return printer;
}
} // namespace

void setTreePrinter(TreePrinter printer)
{
    treePrinterSlot() = std::move(printer);
}

TreePrinter treePrinter()
{
    return treePrinterSlot();
}

void setGridExporter(GridExporter exporter)
{
    exporterSlot() = std::move(exporter);
}

GridExporter gridExporter()
{
    return exporterSlot();
}

TBas100_01Form::TBas100_01Form(const QString &programCode, QWidget *parent)
    : QDialog(parent), FProgramID(programCode.toUpper()), FReportFile(programCode.toUpper() + QStringLiteral(".frf"))
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (!session().AFontName.isEmpty()) {
        QFont f = font();
        f.setFamily(session().AFontName);
        setFont(f);
    }
    installSelectOnKeyboardFocus();
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { openHelp(FProgramID); });
    // Set before the try so that a failed lookup leaves every right denied. Unlike loadRights, the
    // constructor shows no error and does not call applyRights.
    FRights = QStringLiteral("NNNNNN");
    try {
        FRights = session().ASuper ? QStringLiteral("YYYYYY") : Commfun::GetFormRights(FProgramID);
    } catch (const DbError &) {
        // No account set (or no rights table): the form offers nothing that writes.
    }
}

TBas100_01Form::~TBas100_01Form() = default;

// Positions count from 1: with "YNNNNN" position 1 is granted and 2 is not. Positions outside the
// string, such as 0 or 7, are denied.
bool TBas100_01Form::hasRight(int position) const
{
    return position >= 1 && position <= FRights.size() && FRights.at(position - 1) == QLatin1Char('Y');
}

void TBas100_01Form::loadRights()
{
    try {
        FRights = session().ASuper ? QStringLiteral("YYYYYY") : Commfun::GetFormRights(FProgramID);
    } catch (const DbError &e) {
        FRights = QStringLiteral("NNNNNN");
        Commfun::ShowError(e);
    }
    // Runs after a failed read too, so the form then reflects the all-denied string.
    applyRights();
}

void TBas100_01Form::applyRights() {}

void TBas100_01Form::SetInterface()
{
    // Program BAS100 looks up "BAS10001001"; if that text is not loaded, the window title stays as
    // it was.
    const QString captionId = FProgramID + QStringLiteral("01001");
    if (TextStore::instance().contains(captionId))
        setWindowTitle(Commfun::GetDBString(captionId, 1));
}

// Names are compared ignoring case, and an unknown name leaves `value` untouched for the caller.
void TBas100_01Form::ReportGetValue(const QString &name, QVariant &value)
{
    if (name.compare(QLatin1String("USENM"), Qt::CaseInsensitive) == 0)
        value = session().AUserName;
    else if (name.compare(QLatin1String("PRNDT"), Qt::CaseInsensitive) == 0)
        value = Commfun::GetDBString(QStringLiteral("COM00006006"), 1);
    else if (name.compare(QLatin1String("PRNNM"), Qt::CaseInsensitive) == 0)
        value = Commfun::GetDBString(QStringLiteral("COM00006007"), 1);
    else if (name.compare(QLatin1String("REPNM"), Qt::CaseInsensitive) == 0)
        value = session().AReportTitle;
}

bool TBas100_01Form::runAction(const std::function<void()> &action)
{
    WaitCursor wait;
    try {
        action();
        return true;
    } catch (...) {
        // Has to be called inside the handler: it takes no argument and reports the exception
        // being handled.
        showActionFailure();
    }
    return false;
}

void TBas100_01Form::setQueryAgain(bool again)
{
    setProperty(kQueryAgainProperty, again);
}

bool TBas100_01Form::queryAgain() const
{
    // A property that was never set reads as false.
    return property(kQueryAgainProperty).toBool();
}

void TBas100_01Form::setEnterMovesFocus(bool on)
{
    // The flag keeps repeated calls from installing the filter twice.
    if (on && !m_enterFilter) {
        installEnterMovesFocus(this);
        m_enterFilter = true;
    }
}

void TBas100_01Form::saveGridLayouts() const
{
    Commfun::SaveToReg(const_cast<TBas100_01Form *>(this));
}

void TBas100_01Form::loadGridLayouts()
{
    Commfun::LoadFromReg(this);
}

void TBas100_01Form::showEvent(QShowEvent *event)
{
    // Done at the first show and not in the constructor: only then do a derived form's grids exist
    // and does metaObject() name the derived class in the layout key.
    if (!m_layoutsLoaded) {
        m_layoutsLoaded = true;
        loadGridLayouts();
    }
    QDialog::showEvent(event);
}

void TBas100_01Form::done(int result)
{
    // A dialog that was never shown has loaded no layouts, and saving then would overwrite the
    // stored ones with defaults.
    if (m_layoutsLoaded)
        saveGridLayouts();
    QDialog::done(result);
}

} // namespace ck

namespace Commfun {

void LoadFromReg(QWidget *form)
{
    if (!form)
        return;
    // The search is recursive, so grids nested in panels or tabs are included.
    for (ck::BrowseGrid *grid : form->findChildren<ck::BrowseGrid *>())
        grid->loadLayout(ck::layoutKey(form, grid));
}

void SaveToReg(QWidget *form)
{
    if (!form)
        return;
    // Must use the same key as LoadFromReg, or saved layouts would not be found again.
    for (ck::BrowseGrid *grid : form->findChildren<ck::BrowseGrid *>())
        grid->saveLayout(ck::layoutKey(form, grid));
}

} // namespace Commfun
