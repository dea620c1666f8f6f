/*
 * Walks the line edits of a window and returns one text per fault, an empty list meaning none was
 * found. Free-standing number boxes are tried with texts derived from their own rule, and each
 * refusal must name the field. The trial writes into the live box, so its text, validator, length
 * limit and signal state are put back afterwards. Boxes bound to a database column are also
 * compared with that column's length or decimals, read-only ones included.
 */
#include "InputInspector.h"

#include "ScreenInspector.h"

#include "corekit/base/DecimalColumns.h"
#include "corekit/ui/BaseFormsInput.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QValidator>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace ck::test {

namespace {

// Texts a number box of `rule` must refuse, each with why.
QList<std::pair<QString, const char *>> refusedTexts(const NumberRule &rule)
{
    // The nines exceed the rule by one digit: with three integer digits the text is "9999".
    QList<std::pair<QString, const char *>> texts{{QStringLiteral("abc"), "a word"},
                                                  {QStringLiteral("1e3"), "an exponent"},
                                                  {QString(rule.integerDigits + 1, QLatin1Char('9')), "too many digits"}};
    if (!rule.negative)
        texts.append({QStringLiteral("-1"), "a minus"});
    // The extra decimal is a 1, so it cannot pass as a trailing zero. Two decimals give "1.001",
    // none gives "1.1".
    texts.append({QStringLiteral("1.") + QString(rule.decimals, QLatin1Char('0')) + QLatin1Char('1'),
                  "too many decimals"});
    return texts;
}

void checkNumberBox(QLineEdit *edit, const NumberRule &rule, QStringList &faults)
{
    const QString who = describeObject(edit);
    const QString caption = fieldCaptionOf(edit);
    // A caption equal to the object name counts as missing. Without one the messages cannot be
    // checked, so the box is left before anything in it is changed.
    if (caption.isEmpty() || caption == edit->objectName()) {
        faults << QStringLiteral("number box %1 has no caption to name it in a message").arg(who);
        return;
    }
    const QString kept = edit->text();
    // Blocked so that the trial texts do not set off the window's own reactions. The former state
    // is kept, as the signals may already have been blocked.
    const bool blocked = edit->blockSignals(true);
    // The texts are put in whole: a length limit would cut them short.
    const QValidator *validator = edit->validator();
    const int maxLength = edit->maxLength();
    edit->setValidator(nullptr);
    // 32767 is the default length limit of a QLineEdit.
    edit->setMaxLength(32767);
    for (const auto &[text, why] : refusedTexts(rule)) {
        edit->setText(text);
        // An empty problem means the text was accepted.
        const QString problem = numberBoxProblem(edit);
        if (problem.isEmpty())
            faults << QStringLiteral("number box %1 takes %2 (\"%3\")").arg(who, QLatin1String(why), text);
        else if (!problem.contains(caption))
            faults << QStringLiteral("number box %1: the message for \"%2\" does not name \"%3\"").arg(who, text, caption);
    }
    // Guards against a box that refuses everything, which would pass all the trials above.
    edit->setText(QStringLiteral("1"));
    if (!numberBoxProblem(edit).isEmpty())
        faults << QStringLiteral("number box %1 refuses 1").arg(who);
    edit->setMaxLength(maxLength);
    edit->setValidator(validator);
    // The old text returns while signals are still blocked, so the window does not see a change.
    edit->setText(kept);
    edit->blockSignals(blocked);
}

void checkColumn(QLineEdit *edit, QStringList &faults)
{
    const QString bound = edit->property("veColumn").toString();
    if (bound.isEmpty())
        return;
    // The property reads table.column. The table is the part before the first dot, and the column
    // is all that follows.
    const QString table = bound.section(QLatin1Char('.'), 0, 0), column = bound.section(QLatin1Char('.'), 1);
    const DecimalColumn c = DecimalColumns::find(table, column);
    const std::optional<NumberRule> rule = numberRuleOf(edit);
    // The limits must be equal: a shorter box is a fault as much as a longer one. Number boxes are
    // left out, since their rule governs what they take.
    if (c.textLength > 0 && !rule && textLimitOf(edit) != c.textLength)
        faults << QStringLiteral("%1 of %2 takes %3 characters, its column %4")
                      .arg(describeObject(edit), bound)
                      .arg(textLimitOf(edit))
                      .arg(c.textLength);
    // Fewer decimals than the column keeps are fine, as 2 against 4, while 3 against 2 would lose
    // a digit. Negative places skip the check.
    if (rule && c.places >= 0 && rule->decimals > c.places)
        faults << QStringLiteral("%1 of %2 takes %3 decimals, its column keeps %4")
                      .arg(describeObject(edit), bound)
                      .arg(rule->decimals)
                      .arg(c.places);
}

} // namespace

QStringList inspectInput(QWidget *window)
{
    // Cell editors of rows a grid has just removed are only waiting to go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList faults;
    for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
        // The editors inside spin boxes, date boxes and combo boxes are theirs.
        if (qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) || qobject_cast<QComboBox *>(edit->parentWidget()))
            continue;
        if (const std::optional<NumberRule> rule = numberRuleOf(edit)) {
            // A read-only number box takes no typing and is not tried, but it still gets the
            // column check below.
            if (!edit->isReadOnly())
                checkNumberBox(edit, *rule, faults);
        } else if ((edit->alignment() & Qt::AlignRight) && !edit->isReadOnly() && edit->isEnabled()) {
            faults << QStringLiteral("%1 is right-aligned like a number but is no number box").arg(describeObject(edit));
        }
        // QLineEdit counts UTF-16 units, and a character outside the basic plane takes two, so a
        // limit can fall between its halves. A box with a text limit of its own is exempt.
        if (edit->maxLength() < 32767 && textLimitOf(edit) == 0)
            faults << QStringLiteral("%1 limits its text in UTF-16 units (%2), which can cut a character")
                          .arg(describeObject(edit))
                          .arg(edit->maxLength());
        checkColumn(edit, faults);
    }
    return faults;
}

} // namespace ck::test
