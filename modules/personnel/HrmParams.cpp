/*
 * Converts the system parameters between their stored text and the option numbers and box texts of
 * Parameters. A stored choice is a digit starting at 1 while an option starts at 0, so reading
 * subtracts one and saving adds one. saveParameters runs checkParameters before it opens its
 * transaction, and a refusal returns with nothing written.
 */
#include "HrmParams.h"

#include "corekit/base/Connection.h"
#include "corekit/data/Commfun.h"

namespace hrm {

namespace {

// "1", "2", "3" <-> option 0, 1, 2 (-1 for anything else).
int optionOf(const QString &stored, int options)
{
    // An empty value becomes a null QChar, which is no digit and gives -1. Only the first
    // character counts: with two options "215" gives 1, while "3" gives 2, which is out of range
    // and so -1.
    const QChar c = stored.isEmpty() ? QChar() : stored.at(0);
    const int option = c.isDigit() ? c.digitValue() - 1 : -1;
    return option >= 0 && option < options ? option : -1;
}

bool isWholeNumber(const QString &text)
{
    // Signs and decimal points fail, so "-5" and "1.5" are refused while " 12 " passes. Empty text
    // also fails, which is why the callers test for a blank box first.
    const QString t = text.trimmed();
    return !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString storedParameter(ck::Connection &db, const QString &key)
{
    return db.value(QStringLiteral("select S000_002 from SYS000 where S000_001=?"), {key}).toString();
}

Parameters readParameters(ck::Connection &db)
{
    Parameters p;
    const QString payDays = storedParameter(db, QStringLiteral("PAY0001"));
    p.payDays = optionOf(payDays, 2);
    if (p.payDays == 1) {
        bool ok = false;
        // The days follow the option digit: "215" is option 1 with 15 days. A bare "2" or a number
        // such as "240" leaves fixedDays at its default of 1.
        const int days = payDays.mid(1, 2).toInt(&ok);
        if (ok && days >= 1 && days <= 31)
            p.fixedDays = days;
    }
    p.rounding = optionOf(storedParameter(db, QStringLiteral("PAY0003")), 3);
    p.roundingMethod = optionOf(storedParameter(db, QStringLiteral("PAY0004")), 2);
    p.newStaffBonus = optionOf(storedParameter(db, QStringLiteral("PAY0005")), 3);
    p.taxExemption = storedParameter(db, QStringLiteral("PAY0007"));
    if (p.taxExemption.isEmpty())
        p.taxExemption = QStringLiteral("0");
    for (int i = 0; i < kAttendanceKeys.size(); ++i)
        p.attendance[i] = storedParameter(db, kAttendanceKeys.at(i));
    const QString source = storedParameter(db, QStringLiteral("CWA0007"));
    if (const auto boxes = ck::decodeTimeRecorderLayout(source)) {
        p.timeRecorder = true;
        p.layout = *boxes;
    }
    p.approval = storedParameter(db, QStringLiteral("PAY0006")).startsWith(QLatin1Char('Y'));
    return p;
}

QList<ck::FieldProblem> checkParameters(const Parameters &p, QString *widths)
{
    QList<ck::FieldProblem> problems;
    if (p.payDays == 1 && (p.fixedDays < 1 || p.fixedDays > 31))
        problems.append({QStringLiteral("PAY0001"), QStringLiteral("HRMS0003002")});
    if (!p.taxExemption.trimmed().isEmpty() && !isWholeNumber(p.taxExemption))
        problems.append({QStringLiteral("PAY0007"), QStringLiteral("HRMS0003001")});
    for (int i = 0; i < kAttendanceKeys.size(); ++i) {
        // value() gives an empty string past the end of the list, so a short list counts as blank
        // boxes.
        const QString v = p.attendance.value(i);
        if (!v.trimmed().isEmpty() && !isWholeNumber(v))
            problems.append({kAttendanceKeys.at(i), QStringLiteral("HRMS0003001")});
    }
    if (p.timeRecorder) {
        const ck::TimeRecorderLayout layout = ck::encodeTimeRecorderLayout(p.layout);
        problems += layout.problems;
        if (widths)
            *widths = layout.widths;
    } else if (widths) {
        *widths = p.layout.widths;
    }
    return problems;
}

QList<ck::FieldProblem> saveParameters(ck::Connection &db, const Parameters &p, QString *widths)
{
    const QList<ck::FieldProblem> problems = checkParameters(p, widths);
    if (!problems.isEmpty())
        return problems;

    ck::Transaction t(db);
    auto put = [&db](const char *key, const QString &value) { Commfun::SetSysParams(db, QLatin1String(key), value); };
    // With no choice made (-1) neither branch runs and the stored key stays as it was. Fixed days
    // of 15 are written as "215", the form readParameters takes apart.
    if (p.payDays == 0)
        put("PAY0001", QStringLiteral("1"));
    else if (p.payDays == 1)
        put("PAY0001", QStringLiteral("2") + QString::number(p.fixedDays));
    const std::pair<const char *, int> options[] = {
        {"PAY0003", p.rounding}, {"PAY0004", p.roundingMethod}, {"PAY0005", p.newStaffBonus}};
    for (const auto &[key, option] : options) {
        if (option >= 0)
            put(key, QString::number(option + 1));
    }
    const QString exemption = p.taxExemption.trimmed();
    put("PAY0007", exemption.isEmpty() ? QStringLiteral("0") : exemption);
    // A blank attendance box is stored as empty text, whereas a blank exemption above becomes "0".
    for (int i = 0; i < kAttendanceKeys.size(); ++i)
        Commfun::SetSysParams(db, kAttendanceKeys.at(i), p.attendance.value(i).trimmed());
    put("CWA0007", p.timeRecorder ? ck::encodeTimeRecorderLayout(p.layout).stored : QStringLiteral("1"));
    put("PAY0006", p.approval ? QStringLiteral("Y") : QStringLiteral("N"));

    // The time recorder brings its import and clock cards, and the late,
    // early-leave and absence items come from the clock-day evaluation.
    db.exec(QStringLiteral("update SYS500D set S500D_006=? where trim(S500D_001) in ('CWA510','CWA130')"),
            {p.timeRecorder ? 1 : 0});
    // The value is written for both sources, so going back to manual entry resets these items to
    // 0.
    db.exec(QStringLiteral("update CWA150 set C150_004=? where C150_001 in (1,2,3)"), {p.timeRecorder ? 1 : 0});
    t.commit();
    return {};
}

} // namespace hrm
