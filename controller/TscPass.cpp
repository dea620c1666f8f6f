#include "controller/TscPass.h"

#include "controller/AlertGenerator.h"
#include "controller/TscTexts.h"
#include "corekit/base/Dialect.h"
#include "corekit/base/Secrets.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace ck {

bool CatalogueEntry::sameTarget(const CatalogueEntry &o) const
{
    return number == o.number && path == o.path && kind == o.kind && host == o.host && user == o.user
        && password == o.password;
}

QList<CatalogueEntry> ReadCatalogue(Connection &catalogue)
{
    QList<CatalogueEntry> list;
    auto cur = catalogue.select(QStringLiteral(
        "select S000_001,S000_002,S000_005,S000_006,S000_007,S000_008,S000_009 from SYS000 order by S000_001"));
    while (cur->next()) {
        CatalogueEntry e;
        e.number = cur->value(0).toInt();
        e.name = cur->value(1).toString();
        e.path = cur->value(2).toString().trimmed();
        e.kind = cur->value(3).toInt() == 1 ? DbKind::Server : DbKind::Embedded;
        e.host = cur->value(4).toString().trimmed();
        e.user = cur->value(5).toString();
        e.password = Secrets::decrypt(cur->value(6).toString());
        list.append(e);
    }
    return list;
}

void ConnectAccountSet(Connection &db, const CatalogueEntry &entry, const QString &homeFolder)
{
    if (entry.kind == DbKind::Embedded) {
        const QString file = QFileInfo(entry.path).isAbsolute()
            ? QDir::cleanPath(entry.path)
            : QDir::cleanPath(QDir(homeFolder).absoluteFilePath(entry.path));
        db.open(DbKind::Embedded, QString(), file, QString(), QString());
    } else {
        db.open(DbKind::Server, entry.host, entry.path, entry.user, entry.password);
    }
}

TscPass::TscPass(Options options, SessionList *sessions)
    : m_options(std::move(options))
    , m_sessions(sessions)
{
    if (!m_options.clock)
        m_options.clock = [] { return QDateTime::currentDateTime(); };
}

TscPass::~TscPass()
{
    closeConnections();
}

void TscPass::closeConnections()
{
    for (auto &[number, pooled] : m_pool)
        pooled.connection->close();
    m_pool.clear();
}

void TscPass::dropConnection(int number)
{
    auto it = m_pool.find(number);
    if (it != m_pool.end()) {
        it->second.connection->close();
        m_pool.erase(it);
    }
}

Connection &TscPass::connectionFor(const CatalogueEntry &entry)
{
    auto it = m_pool.find(entry.number);
    if (it != m_pool.end() && it->second.entry.sameTarget(entry) && it->second.connection->isOpen())
        return *it->second.connection;
    dropConnection(entry.number);
    auto conn = std::make_unique<Connection>();
    ConnectAccountSet(*conn, entry, m_options.homeFolder);
    Connection &ref = *conn;
    m_pool.emplace(entry.number, Pooled{entry, std::move(conn)});
    return ref;
}

void TscPass::raise(const QString &key, const char *textId, const QStringList &args)
{
    m_current.insert(key);
    if (m_previous.contains(key))
        return;
    if (m_options.report)
        m_options.report({QDateTime::currentDateTime(), QString::fromLatin1(textId), args});
}

PassResult TscPass::run()
{
    PassResult result;
    if (m_running)
        return result;
    m_running = true;
    m_cancel = false;
    result.ran = true;
    m_current.clear();

    QList<CatalogueEntry> entries;
    bool catalogueRead = true;
    try {
        entries = ReadCatalogue(*m_options.catalogue);
    } catch (const DbError &e) {
        catalogueRead = false;
        raise(QStringLiteral("catalogue"), tsc::kCannotOpenCatalogue, {e.message()});
    }
    if (catalogueRead) {
        QList<int> numbers;
        for (const CatalogueEntry &e : std::as_const(entries))
            numbers.append(e.number);
        QList<int> gone;
        for (const auto &[n, pooled] : m_pool)
            if (!numbers.contains(n))
                gone.append(n);
        for (const int n : gone)
            dropConnection(n);
        if (m_sessions)
            m_sessions->keepOnly(numbers);
    }

    if (m_options.settings.smtp.trimmed().isEmpty())
        raise(QStringLiteral("nomailserver"), tsc::kNoMailServer, {});

    bool mailServerDown = false;
    for (const CatalogueEntry &entry : std::as_const(entries)) {
        if (m_cancel)
            break;
        if (m_options.keepAlive)
            m_options.keepAlive();
        if (m_cancel)
            break;
        serve(entry, result, mailServerDown);
    }

    m_previous = m_current;
    m_running = false;
    return result;
}

void TscPass::serve(const CatalogueEntry &entry, PassResult &result, bool &mailServerDown)
{
    const QString number = QString::number(entry.number);
    Connection *db = nullptr;
    try {
        db = &connectionFor(entry);
    } catch (const DbError &e) {
        ++result.unreachable;
        m_unreachable.insert(entry.number);
        raise(QStringLiteral("unreachable:") + number, tsc::kUnreachable, {entry.name, e.message()});
        return;
    }
    if (m_unreachable.remove(entry.number) && m_options.report)
        m_options.report({QDateTime::currentDateTime(), QString::fromLatin1(tsc::kReachableAgain), {entry.name}});

    try {
        const auto serverTime = [db] {
            const QVariant v = db->value(QStringLiteral("select getdate()"));
            return v.typeId() == QMetaType::QDateTime ? v.toDateTime() : Dialect::parseDateTime(v.toString());
        };
        const QDateTime now = serverTime();
        result.purged += PurgeSessions(*db, now, m_options.settings.online > 0 ? m_options.settings.online
                                                                              : TscSettings::kDefaultOnline);
        if (m_sessions)
            m_sessions->merge(entry.number, entry.name, ReadSessions(*db));

        const GenerateResult generated = GenerateAlerts(*db, now, m_options.clock());
        result.inserted += generated.inserted;
        for (const AlertFailure &f : generated.failures)
            raise(QStringLiteral("definition:%1:%2").arg(number).arg(f.definition), tsc::kDefinitionFailed,
                  {entry.name, f.name, f.error});

        if (m_options.transport && !mailServerDown && !m_cancel) {
            MailerOptions mo;
            mo.from = m_options.settings.address;
            mo.texts = m_options.mailTexts;
            mo.keepAlive = m_options.keepAlive;
            mo.cancelled = [this] { return m_cancel; };
            const MailOutcome mailed = MailDueAlerts(*db, serverTime(), *m_options.transport, mo);
            result.mails += mailed.mails;
            for (const MailProblem &p : mailed.problems) {
                if (p.kind == MailProblem::NoAddress)
                    raise(QStringLiteral("noaddress:%1:%2:%3").arg(number).arg(p.definition).arg(p.user),
                          tsc::kNoAddress, {entry.name, p.name, QString::number(p.user)});
                else
                    raise(QStringLiteral("refused:%1:%2:%3").arg(number).arg(p.definition).arg(p.address),
                          tsc::kMailRefused, {entry.name, p.name, p.address, p.error});
            }
            if (mailed.serverFailed) {
                mailServerDown = true;
                raise(QStringLiteral("mailserver"), tsc::kMailServerDown, {mailed.serverError});
            }
        }
        ++result.accountSets;
    } catch (const DbError &e) {
        // Reconnect at the next pass: the connection may be what failed.
        dropConnection(entry.number);
        raise(QStringLiteral("failed:") + number, tsc::kAccountSetFailed, {entry.name, e.message()});
    }
}

void TscPass::logout(int number, qint64 userId)
{
    const QList<CatalogueEntry> entries = ReadCatalogue(*m_options.catalogue);
    for (const CatalogueEntry &entry : entries) {
        if (entry.number != number)
            continue;
        Connection own;
        ConnectAccountSet(own, entry, m_options.homeFolder);
        LogoutUser(own, userId);
        own.close();
        if (m_sessions)
            m_sessions->removeEntry(number, userId);
        return;
    }
    if (m_sessions)
        m_sessions->removeEntry(number, userId);
}

} // namespace ck
