/*
 * Builds the widgets that the payroll dialogs have in common and gives them their captions in a
 * second step. Creation only stores a text id in the "textId" property; applyTexts later walks the
 * form's children and looks the texts up, so it must run after the widgets exist and can be
 * repeated without rebuilding them. The period combos work in a similar chain: periodRow creates
 * them, setUpPeriodCombos fills and links them, and comboPeriod reads the choice back.
 */
#include "PayForms.h"

#include "corekit/base/TextStore.h"
#include "corekit/data/Rights.h"
#include "corekit/data/Sysdata.h"
#include "corekit/masterdata/HrRules.h"
#include "corekit/masterdata/PeriodCombos.h"
#include "corekit/masterdata/Periods.h"
#include "corekit/ui/ComboIds.h"
#include "corekit/ui/HrWidgets.h"
#include "corekit/ui/Icons.h"

#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>

namespace pay {

QAction *addToolAction(QToolBar *bar, const QString &name, const QString &textId)
{
    // The action starts with an empty caption and shows none until applyTexts has run.
    QAction *a = bar->addAction(ck::actionIcon(name), QString());
    a->setObjectName(name);
    a->setProperty("textId", textId);
    return a;
}

QLabel *addCaptionLabel(QWidget *parent, const QString &textId, QWidget *buddy)
{
    auto *l = new QLabel(parent);
    l->setProperty("textId", textId);
    l->setBuddy(buddy);
    return l;
}

void applyTexts(QWidget *form)
{
    const auto text = [](const QObject *o) { return Commfun::GetDBString(o->property("textId").toString(), 1); };
    // Widgets without the property are passed over, so captions set by other means, such as the
    // entries of data fields, survive.
    const auto tagged = [](const QObject *o) { return !o->property("textId").toString().isEmpty(); };
    for (QLabel *l : form->findChildren<QLabel *>())
        if (tagged(l))
            l->setText(text(l));
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (tagged(b))
            b->setText(text(b));
    for (QGroupBox *g : form->findChildren<QGroupBox *>())
        if (tagged(g))
            g->setTitle(text(g));
    for (QAction *a : form->findChildren<QAction *>())
        if (tagged(a))
            a->setText(text(a));
    // For tabs the id is read from the page widget and not from the QTabWidget, since each page
    // needs its own caption.
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tagged(tabs->widget(i)))
                tabs->setTabText(i, text(tabs->widget(i)));
}

// The row has no label for `from`; the caller supplies that one. The returned layout has no parent
// yet and must be added to another layout or widget.
QHBoxLayout *codeRangeRow(QWidget *parent, ck::CodeLookupBox *from, ck::CodeLookupBox *to, const QString &toLabelId)
{
    auto *row = new QHBoxLayout;
    row->addWidget(from);
    row->addWidget(addCaptionLabel(parent, toLabelId, to));
    row->addWidget(to);
    return row;
}

QHBoxLayout *periodRow(QWidget *parent, QComboBox *&year, QComboBox *&period, const QString &periodLabelId)
{
    // Both pointers are output parameters: whatever they held is overwritten, and the new combos
    // belong to `parent`.
    year = new QComboBox(parent);
    year->setObjectName(QStringLiteral("cbYear"));
    period = new QComboBox(parent);
    period->setObjectName(QStringLiteral("cbMonth"));
    period->setMinimumWidth(120);
    auto *row = new QHBoxLayout;
    row->addWidget(year);
    if (!periodLabelId.isEmpty())
        row->addWidget(addCaptionLabel(parent, periodLabelId, period));
    row->addWidget(period, 1);
    return row;
}

ck::CodeLookupBox *employeeBox(QWidget *parent, const QString &name)
{
    auto *box = new ck::CodeLookupBox(parent);
    box->setObjectName(name);
    box->setMaxLength(10);
    box->setSource(ck::employeeCodes(), QStringLiteral("PAY51001005"), QStringLiteral("PAY51001016"));
    return box;
}

ck::CodeLookupBox *scopedEmployeeBox(QWidget *parent, const QString &name)
{
    auto *box = employeeBox(parent, name);
    // The second setSource replaces the source that employeeBox has set; name, length limit and
    // captions stay the same.
    box->setSource(ck::scopedEmployeeCodes(), QStringLiteral("PAY51001005"), QStringLiteral("PAY51001016"));
    return box;
}

void setUpPeriodCombos(QComboBox *year, QComboBox *period)
{
    // The order matters: the periods depend on the year that GetYears leaves current, and
    // connecting last keeps the first fill from loading the periods twice.
    Commfun::GetYears(year);
    Commfun::GetMonths(year->currentText().toInt(), period);
    // With `period` as the context object the connection ends when that combo is destroyed, so the
    // lambda cannot use a dead pointer.
    QObject::connect(year, &QComboBox::currentTextChanged, period,
                     [period](const QString &text) { Commfun::GetMonths(text.toInt(), period); });
}

std::optional<ck::Period> comboPeriod(QComboBox *year, QComboBox *period)
{
    // An empty combo ends the call before the database is asked.
    if (year->currentText().isEmpty() || period->currentText().isEmpty())
        return std::nullopt;
    return ck::periodByText(ck::accountSetConnection(), year->currentText(), period->currentText());
}

void fillTransactionItems(ck::Connection &db, QComboBox *box, const QString &firstText)
{
    ck::fillIdCombo(db, box,
                    QStringLiteral("select P150_001,P150_003 from PAY150 where P150_004=0 and P150_008=1 "
                                   "order by P150_002"),
                    firstText);
}

QString kindText(int kind)
{
    // Only the ids are kept static. The text is looked up on each call, and a kind outside 0 to 2
    // gives an empty string.
    static const QString ids[] = {QStringLiteral("PAY51001017"), QStringLiteral("PAY51001018"),
                                  QStringLiteral("PAY51001019")};
    return kind >= 0 && kind < 3 ? Commfun::GetDBString(ids[kind], 1) : QString();
}

} // namespace pay
