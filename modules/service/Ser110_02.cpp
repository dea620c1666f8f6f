#include "Ser110_02.h"

#include "SerForms.h"

#include "corekit/base/Colour.h"
#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace ser;

TSer110_02Form::TSer110_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("SER110"), parent)
{
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    edtCode = makeText(this, 10, "edtCode");
    edtName = makeText(this, 50, "edtName");
    edtRemark = makeText(this, 100, "edtRemark");
    cbColor = new QToolButton(this);
    cbColor->setObjectName(QStringLiteral("cbColor"));
    cbColor->setMinimumWidth(80);
    const char *const ids[] = {"TAS12002002", "TAS12002003", "TAS12002004", "TAS12002005"};
    const char *const names[] = {"lblCode", "lblName", "lblColor", "lblRemark"};
    QWidget *editors[] = {edtCode, edtName, cbColor, edtRemark};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(names[i]));
        label->setProperty("textId", QLatin1String(ids[i]));
        label->setBuddy(editors[i]);
        form->addRow(label, editors[i]);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbtnOk = new QPushButton(this);
    bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
    bbtnExit = new QPushButton(this);
    bbtnExit->setObjectName(QStringLiteral("bbtnExit"));
    buttons->addWidget(bbtnOk);
    buttons->addWidget(bbtnExit);
    outer->addLayout(buttons);
    connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
    connect(bbtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbColor, &QToolButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(ck::colorFromWin(m_colour), this);
        if (c.isValid())
            setColor(ck::colorToWin(c));
    });
    setEnterMovesFocus(true);
    SetInterface();
    clearBoxes();
}

void TSer110_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SER11002001"), 1));
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString id = l->property("textId").toString();
        if (!id.isEmpty())
            l->setText(Commfun::GetDBString(id, 1));
    }
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("TAS12002006"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("TAS12002007"), 1));
}

void TSer110_02Form::setColor(qint64 winColour)
{
    m_colour = winColour;
    const QColor c = ck::colorFromWin(winColour);
    cbColor->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
    cbColor->setAccessibleName(c.name());
}

void TSer110_02Form::clearBoxes()
{
    edtCode->clear();
    edtName->clear();
    edtRemark->clear();
    setColor(0);
}

void TSer110_02Form::OpenData(const QString &code)
{
    FId = 0;
    FMode = QStringLiteral("ADD");
    clearBoxes();
    if (code.isEmpty())
        return;
    StateRow s;
    runAction([&] { s = stateByCode(db(), code); });
    if (s.id == 0)
        return;
    FMode = QStringLiteral("UPD");
    FId = s.id;
    edtCode->setText(s.code);
    edtName->setText(s.name);
    edtRemark->setText(s.remark);
    setColor(s.colour);
}

bool TSer110_02Form::bbtnOkClick()
{
    StateRow in;
    in.id = FMode == QLatin1String("UPD") ? FId : 0;
    in.code = edtCode->text();
    in.name = edtName->text();
    in.remark = edtRemark->text();
    in.colour = m_colour;
    QList<StateProblem> problems;
    qint64 id = 0;
    if (!runAction([&] { problems = saveState(db(), in, &id); }))
        return false;
    if (!problems.isEmpty()) {
        const StateProblem &p = problems.first();
        ck::showProblem({p.field, p.textId}, p.field == QLatin1String("S110_003") ? edtName : edtCode);
        return false;
    }
    m_savedId = id;
    setQueryAgain(true);
    if (FMode == QLatin1String("UPD")) {
        accept();
        return true;
    }
    // A new state: another one, or stay as it is.
    if (Commfun::ShowDialog(QStringLiteral("UMS10000309"), 0, 0) == ck::kAnswerYes) {
        clearBoxes();
        edtCode->setFocus(Qt::OtherFocusReason);
    }
    return true;
}
