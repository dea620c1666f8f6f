/*
 * Holds the parts of the formula engine that neither compile nor evaluate: finding catalogue items
 * by code or id, turning a diagnostic into a sentence, and giving read access to what a compiled
 * program refers to. Item lookups return a position in the catalogue list, or -1. A message is
 * built in two steps, first the text of the problem and then the frame that tells its place.
 */
#include "corekit/formula/Formula.h"

#include "corekit/formula/FormulaCode.h"
#include "corekit/formula/FormulaTexts.h"

namespace ck::formula {

namespace {

// Two passes, so an exact match wins over an earlier one that differs in case: among "AB", "ab"
// the code "ab" gives 1, and "Ab" gives 0.
int indexIn(const QList<Item> &items, const QString &code)
{
    const QString wanted = code.trimmed();
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).code.trimmed() == wanted)
            return int(i);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).code.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// %1, %2, ... replaced in one pass, so an argument holding "%2" stays as it is.
QString fill(const QString &pattern, const QStringList &args)
{
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // One digit is read, so "%10" is argument 1 followed by "0". "%0" and a number beyond the
        // arguments stay in the text as they are.
        if (c == QLatin1Char('%') && i + 1 < pattern.size() && pattern.at(i + 1).isDigit()) {
            const int n = pattern.at(i + 1).digitValue();
            if (n >= 1 && n <= args.size()) {
                out += args.at(n - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

int Catalogue::indexOfCode(const QString &code) const
{
    return indexIn(items, code);
}

int Catalogue::indexOfId(int id) const
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).id == id)
            return int(i);
    return -1;
}

int Catalogue::attendanceIndexOfCode(const QString &code) const
{
    return indexIn(attendanceItems, code);
}

// The body is filled first and then passed as an argument of the frame, where fill() does not scan
// it again. An item or employee selects the evaluation frames; a line of 0 drops the place.
QString message(const Diagnostic &d, const TextLookup &text)
{
    const QString body = fill(text(d.textId), d.args);
    const QString line = QString::number(d.line), column = QString::number(d.column);
    if (!d.item.isEmpty() || !d.employee.isEmpty()) {
        if (d.line <= 0)
            return fill(text(texts::kAtItem), {d.item, d.employee, body});
        if (d.function.isEmpty())
            return fill(text(texts::kAtItemLine), {d.item, d.employee, line, column, body});
        return fill(text(texts::kAtItemFunctionLine), {d.item, d.employee, d.function, line, column, body});
    }
    if (d.line <= 0)
        return d.function.isEmpty() ? body : fill(text(texts::kAtFunction), {d.function, body});
    if (d.function.isEmpty())
        return fill(text(texts::kAtLine), {line, column, body});
    return fill(text(texts::kAtFunctionLine), {d.function, line, column, body});
}

Program::Program() = default;
Program::~Program() = default;
Program::Program(const Program &) = default;
Program &Program::operator=(const Program &) = default;

// Copies of a program share this one constant data block.
Program::Program(std::shared_ptr<const detail::ProgramData> data) : d(std::move(data)) {}

namespace {
// Gives a null program something that outlives the call to return by reference.
const QList<Ref> kNoRefs;
}

const QList<Ref> &Program::items() const
{
    return d ? d->items : kNoRefs;
}

const QList<Ref> &Program::transactions() const
{
    return d ? d->transactions : kNoRefs;
}

const QList<Ref> &Program::cwa() const
{
    return d ? d->cwa : kNoRefs;
}

const QList<Ref> &Program::base() const
{
    return d ? d->base : kNoRefs;
}

namespace detail {

const char *wordText(Word word)
{
    switch (word) {
    case Word::If:
        return "if";
    case Word::While:
        return "while";
    case Word::For:
        return "for";
    case Word::And:
        return "and";
    case Word::Or:
        return "or";
    case Word::Not:
        return "not";
    case Word::IIf:
        return "IIf";
    case Word::Plus:
        return "+";
    case Word::None:
        break;
    }
    return "";
}

} // namespace detail

} // namespace ck::formula
