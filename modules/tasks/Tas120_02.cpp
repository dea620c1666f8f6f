#include "Tas120_02.h"

#include "TaskForms.h"

#include "corekit/base/Colour.h"
#include "corekit/base/TextStore.h"
#include "corekit/base/Connection.h"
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

TTas120_02Form::TTas120_02Form(QWidget *parent) : TBas100_01Form(QStringLiteral("TAS120"), parent)
{
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    edtCode = new QLineEdit(this);
    edtCode->setMaxLength(10);
    edtName = new QLineEdit(this);
    edtName->setMaxLength(50);
    edtRemark = new QLineEdit(this);
    edtRemark->setMaxLength(100);
    cbColor = new QToolButton(this);
    cbColor->setObjectName(QStringLiteral("cbColor"));
    cbColor->setMinimumWidth(80);
    const QStringList ids{QStringLiteral("TAS12002002"), QStringLiteral("TAS12002003"), QStringLiteral("TAS12002004"),
                          QStringLiteral("TAS12002005")};
    QWidget *editors[] = {edtCode, edtName, cbColor, edtRemark};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->setProperty("textId", ids.at(i));
        label->setBuddy(editors[i]);
        form->addRow(label, editors[i]);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    bbtnOk = new QPushButton(this);
    bbtnExit = new QPushButton(this);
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

void TTas120_02Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("TAS12002001"), 1));
    for (QLabel *l : findChildren<QLabel *>()) {
        const QString id = l->property("textId").toString();
        if (!id.isEmpty())
            l->setText(Commfun::GetDBString(id, 1));
    }
    bbtnOk->setText(Commfun::GetDBString(QStringLiteral("TAS12002006"), 1));
    bbtnExit->setText(Commfun::GetDBString(QStringLiteral("TAS12002007"), 1));
}

void TTas120_02Form::setColor(qint64 winColour)
{
    m_colour = winColour;
    const QColor c = ck::colorFromWin(winColour);
    cbColor->setStyleSheet(QStringLiteral("background-color: %1").arg(c.name()));
    cbColor->setAccessibleName(c.name());
}

void TTas120_02Form::clearBoxes()
{
    edtCode->clear();
    edtName->clear();
    edtRemark->clear();
    setColor(0);
}

void TTas120_02Form::OpenData(const QString &code)
{
    FCode.clear();
    if (code.isEmpty()) {
        FMode = QStringLiteral("ADD");
        clearBoxes();
        return;
    }
    FMode = QStringLiteral("UPD");
    const QVariantList row = tas::stateRow(tas::db(), code);
    if (row.isEmpty()) {
        FMode = QStringLiteral("ADD");
        clearBoxes();
        return;
    }
    edtCode->setText(row.at(0).toString());
    edtName->setText(row.at(1).toString());
    edtRemark->setText(row.at(2).toString());
    setColor(row.at(3).toLongLong());
    FCode = row.at(0).toString();
}

bool TTas120_02Form::bbtnOkClick()
{
    tas::SaveResult r;
    if (!runAction([&] {
            r = tas::saveState(tas::db(), {FMode == QLatin1String("UPD") ? FCode : QString(), edtCode->text(),
                                           edtName->text(), edtRemark->text(), m_colour});
        }))
        return false;
    if (!r.ok()) {
        tas::showProblems(r.problems, [this](const tas::Problem &p) -> QWidget * {
            return p.field == QLatin1String("T120_003") ? static_cast<QWidget *>(edtName) : edtCode;
        });
        return false;
    }
    setQueryAgain(true);
    if (FMode == QLatin1String("UPD")) {
        accept();
        return true;
    }
    if (Commfun::ShowDialog(QStringLiteral("UMS10000309"), 0, 0) == ck::kAnswerYes) {
        clearBoxes();
        FCode.clear();
        edtCode->setFocus(Qt::OtherFocusReason);
    }
    return true;
}
