/*
 * Lists the staff whose birthday falls between two days of a month. The search button,
 * RefreshEvent and the constructor all go through sbSearchClick, which passes the three boxes to
 * hrm::birthdayQuery and opens the list with the SQL it returns.
 */
#include "Hrm250_01.h"

#include "HrmReports.h"

#include "corekit/core/FormRegistry.h"
#include "corekit/core/Messages.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

VE_REGISTER_FORM(THrm250_01Form);

THrm250_01Form::THrm250_01Form(QWidget *parent)
    : THrmEnquiryForm(QStringLiteral("HRM250"), QStringLiteral("HRM25001"), parent)
{
    setObjectName(QStringLiteral("Hrm250_01Form"));
    // The range bounds one box by itself; how month and days fit together is left to
    // birthdayQuery.
    auto spin = [this](const char *name, int high) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QLatin1String(name));
        s->setRange(1, high);
        return s;
    };
    Edit1 = spin("Edit1", 12);
    Edit2 = spin("Edit2", 31);
    Edit3 = spin("Edit3", 31);
    addSelection(2, Edit1);
    addSelection(3, Edit2);
    addSelection(4, Edit3);
    sbSearch = addSearchButton(22);
    Panel1Layout->addStretch(1);
    connect(sbSearch, &QPushButton::clicked, this, [this] { runAction([this] { sbSearchClick(); }); });
    SetInterface();
    const QDate today = QDate::currentDate();
    // Set before the first search, which reads the boxes. In February 2024 they start as 2, 1 and
    // 29.
    Edit1->setValue(today.month());
    Edit2->setValue(1);
    Edit3->setValue(today.daysInMonth());
    runAction([this] { sbSearchClick(); });
}

void THrm250_01Form::sbSearchClick()
{
    const hrm::BirthdayQuery q = hrm::birthdayQuery(Edit1->text(), Edit2->text(), Edit3->text());
    // The first problem alone is shown, at the box it names; a field other than Month or FirstDay
    // leads to Edit3. The list is not reopened.
    if (!q.problems.isEmpty()) {
        const ck::FieldProblem &p = q.problems.first();
        ck::showProblem(p, p.field == QLatin1String("Month")      ? Edit1
                           : p.field == QLatin1String("FirstDay") ? Edit2
                                                                  : Edit3);
        return;
    }
    openList(q.query.sql, q.query.params);
}

void THrm250_01Form::RefreshEvent()
{
    sbSearchClick();
}
