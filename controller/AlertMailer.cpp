/*
 * Turns due, unmailed SYS910 rows into mails and records which of them went out. The rows are
 * first read into memory, then taken as runs sharing definition and address; each run becomes one
 * MailMessage for the transport. After a successful send the run's rows are flagged in a
 * transaction of their own, so a pass that stops early keeps what it has finished and leaves the
 * rest due.
 */
#include "controller/AlertMailer.h"

#include "controller/AlterComm.h"
#include "corekit/base/Dialect.h"

namespace ck {

namespace {

struct DueRow
{
    qint64 definition = 0;
    QDateTime made;
    QString text;
    qint64 user = 0;
    int language = 0;
    QString name;
    QString address;
};


// Only exact midnight drops the time: 2024-03-05 00:00:00 gives "2024-03-05", one second later
// gives "2024-03-05 00:00:01".
QString lineTime(const QDateTime &t)
{
    if (t.time() == QTime(0, 0))
        return t.date().toString(QStringLiteral("yyyy-MM-dd"));
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString mailSeparator()
{
    return QString(19, QLatin1Char('=')) + QStringLiteral("  ") + QString(67, QLatin1Char('='));
}

QStringList mailBody(const MailTexts &texts, const QList<std::pair<QDateTime, QString>> &rows)
{
    const QString sep = mailSeparator();
    QStringList lines{sep, texts.header, sep};
    for (const auto &[made, text] : rows)
        lines.append(lineTime(made) + QStringLiteral("  ") + text);
    lines.append(sep);
    lines.append(texts.footer);
    return lines;
}

MailOutcome MailDueAlerts(Connection &db, const QDateTime &serverNow, MailTransport &transport,
                          const MailerOptions &options)
{
    MailOutcome outcome;
    QList<DueRow> due;
    {
        // The block ends the cursor's scope before any mail is sent or any row updated. The left
        // joins keep occurrences whose definition or user row is gone: their name or address comes
        // out empty, and an empty address is reported below as NoAddress.
        auto cur = db.select(
            QStringLiteral("select S.S910_001,S.S910_002,S.S910_003,S.S910_005,S.S910_012,A.S910A_002,U.S500A_007 "
                           "from SYS910 S left join SYS910A A on A.S910A_001=S.S910_001 "
                           "left join SYS500A U on U.S500A_001=S.S910_005 "
                           "where S.S910_007<>0 and S.S910_008=0 and S.S910_011<=? "
                           "order by S.S910_001,S.S910_005,S.S910_002,S.S910_003"),
            {serverNow});
        while (cur->next()) {
            DueRow r;
            r.definition = cur->value(0).toLongLong();
            r.made = Dialect::toDateTime(cur->value(1));
            r.text = cur->value(2).toString();
            r.user = cur->value(3).toLongLong();
            r.language = cur->value(4).toInt();
            r.name = cur->value(5).toString();
            // Trimmed before grouping, so addresses that differ only in outer blanks count as the
            // same.
            r.address = cur->value(6).toString().trimmed();
            due.append(r);
        }
    }

    qsizetype at = 0;
    while (at < due.size()) {
        // The group: consecutive rows of one definition and one address.
        const DueRow &first = due.at(at);
        qsizetype end = at + 1;
        // Rows are ordered by user, not by address, so users sharing an address get one mail only
        // when they are neighbours within the definition. If user 4 has another address and due
        // rows, users 3 and 5 get separate mails.
        while (end < due.size() && due.at(end).definition == first.definition && due.at(end).address == first.address)
            ++end;

        QList<std::pair<QDateTime, QString>> lines;
        QList<qint64> users;
        for (qsizetype i = at; i < end; ++i) {
            lines.append({due.at(i).made, due.at(i).text});
            if (!users.contains(due.at(i).user))
                users.append(due.at(i).user);
        }
        // Moved on before the checks, so that each "continue" below reaches the next group.
        // `first` stays valid because `due` is no longer changed.
        at = end;

        if (options.cancelled && options.cancelled())
            break;
        if (options.keepAlive)
            options.keepAlive();

        const QStringList to = splitAddresses(first.address);
        if (to.isEmpty()) {
            outcome.problems.append({MailProblem::NoAddress, first.definition, first.name, first.user, first.address, {}});
            continue;
        }
        MailMessage mail;
        mail.from = options.from;
        mail.to = to;
        mail.subject = first.name;
        // The group's first row decides name and language for the whole mail. Language 0 is sent
        // in GBK, any other in Big5.
        mail.charset = first.language == 0 ? MailCharset::Gbk : MailCharset::Big5;
        mail.lines = mailBody(options.texts ? options.texts(first.language) : MailTexts{}, lines);

        const MailResult sent = transport.send(mail);
        // No problem entry is added here: the failure concerns the server, not this group, whose
        // rows stay unmarked like those after it.
        if (sent.status == MailResult::ServerFailed) {
            outcome.serverFailed = true;
            outcome.serverError = sent.error;
            break;
        }
        if (sent.status == MailResult::Refused) {
            outcome.problems.append({MailProblem::Refused, first.definition, first.name, first.user, first.address, sent.error});
            continue;
        }
        // Exactly the rows this mail carried: same definition and users, due
        // at the same cut-off, not mailed yet.
        Transaction tx(db);
        int marked = 0;
        for (qint64 user : std::as_const(users)) {
            // The order keeps a user's rows of one definition together, so definition and user are
            // enough to find them again. Flagging follows sending, so a failure between the two
            // repeats a mail rather than losing it.
            marked += db.exec(QStringLiteral("update SYS910 set S910_008=1 where S910_001=? and S910_005=? "
                                             "and S910_007<>0 and S910_008=0 and S910_011<=?"),
                              {first.definition, user, serverNow});
        }
        tx.commit();
        ++outcome.mails;
        outcome.rows += marked;
    }
    return outcome;
}

} // namespace ck
