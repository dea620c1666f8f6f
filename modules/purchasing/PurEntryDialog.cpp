/*
 * Builds captioned form rows and turns a save result into a message and keyboard focus. The two
 * halves rely on each other: addEntryRow makes the editor its label's buddy, and entrySaved later
 * searches the dialog's labels for that buddy to name the field in the message.
 */
#include "PurEntryDialog.h"

#include "PurTexts.h"

#include "corekit/base/TextStore.h"
#include "corekit/core/Messages.h"
#include "corekit/data/Commfun.h"
#include "corekit/ui/BaseFormsInput.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

namespace pur {

QLabel *addEntryRow(QWidget *owner, QFormLayout *form, const QString &labelId, QWidget *editor, bool key)
{
    auto *label = new QLabel(Commfun::GetDBString(labelId, 1), owner);
    label->setBuddy(editor);
    if (key)
        ck::markKeyField(label);
    form->addRow(label, editor);
    return label;
}

bool entrySaved(QWidget *dialog, QTableWidget *lines, const EntryControls &controls, const SaveResult &result)
{
    // A refusal concerns the whole document, so it is shown without moving the focus.
    if (!result.refusal.isEmpty()) {
        Commfun::ShowMsg(result.refusal, 0);
        return false;
    }
    if (result.problems.isEmpty())
        return true;
    const Problem &p = result.problems.first();
    // A cell editor open in the line grid commits and is deleted while the
    // message below is shown.
    QPointer<QWidget> control;
    QString subject;
    if (p.line >= 0) {
        const int column = controls.gridColumn(p.field.right(3).toInt());
        lines->setCurrentCell(p.line, column);
        control = lines->cellWidget(p.line, column);
        if (!control)
            control = lines;
        subject = QStringLiteral("%1 %2").arg(lines->horizontalHeaderItem(column)->text()).arg(p.line + 1);
    } else {
        for (const auto &[column, name] : controls.header)
            if (p.field == col(controls.doc, column))
                control = dialog->findChild<QWidget *>(QLatin1String(name));
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (control && label->buddy() == control)
                subject = label->text().remove(QLatin1Char('&'));
    }
    // Only these two texts take the field's caption as their subject.
    if (p.textId == QLatin1String(texts::kRequired) || p.textId == QLatin1String(texts::kTaken))
        ck::showAbout(ck::Message::Kind::Info, p.textId, subject);
    else
        Commfun::ShowMsg(p.textId, 0);
    // The pointer is null here if the cell editor was deleted meanwhile; the grid then takes the
    // focus.
    if (!control && p.line >= 0)
        control = lines;
    if (control && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace pur
