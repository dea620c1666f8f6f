/*
 * Builds a form that holds one word-wrapped note and fills its title and text from the text store
 * by text id.
 */
#include "SerS00_01.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/FormRegistry.h"
#include "corekit/data/Commfun.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

VE_REGISTER_FORM(TSerS00_01Form);

TSerS00_01Form::TSerS00_01Form(QWidget *parent) : TBas100_01Form(QStringLiteral("SERS00"), parent)
{
    auto *layout = new QVBoxLayout(this);
    // Says so rather than showing an empty window.
    auto *note = new QLabel(this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    // Comes after the label is named, because it looks up lblNote and writes to it at once.
    SetInterface();
    resize(420, 160);
}

void TSerS00_01Form::SetInterface()
{
    TBas100_01Form::SetInterface();
    setWindowTitle(Commfun::GetDBString(QStringLiteral("SERS0001001"), 1));
    findChild<QLabel *>(QStringLiteral("lblNote"))->setText(Commfun::GetDBString(QStringLiteral("SERS0001002"), 1));
}
