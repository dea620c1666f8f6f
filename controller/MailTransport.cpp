#include "controller/MailTransport.h"

#include "controller/TscSettings.h"

#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QUuid>

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace ck {

namespace {

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload
{
    QByteArray data;
    qsizetype offset = 0;
};

size_t readChunk(char *buffer, size_t size, size_t count, void *user)
{
    auto *up = static_cast<Upload *>(user);
    const size_t room = size * count;
    const size_t left = size_t(up->data.size() - up->offset);
    const size_t n = qMin(room, left);
    std::memcpy(buffer, up->data.constData() + up->offset, n);
    up->offset += qsizetype(n);
    return n;
}

// The server's replies as they come in (complete lines), so a refusal is
// reported in the server's own words rather than libcurl's summary.
struct Dialogue
{
    QByteArray pending;
    QList<QByteArray> replies;
};

int recordReply(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *d = static_cast<Dialogue *>(user);
    d->pending.append(data, qsizetype(size));
    qsizetype end;
    while ((end = d->pending.indexOf('\n')) >= 0) {
        const QByteArray line = d->pending.left(end).trimmed();
        d->pending.remove(0, end + 1);
        if (!line.isEmpty())
            d->replies.append(line);
    }
    return 0;
}

// The last refusal the server gave (a 4xx or 5xx reply, with the lines of a
// multi-line reply joined); empty when it refused nothing.
QString serverRefusal(const QList<QByteArray> &replies)
{
    for (qsizetype i = replies.size() - 1; i >= 0; --i) {
        const QByteArray &line = replies.at(i);
        if (line.size() < 3 || (line.at(0) != '4' && line.at(0) != '5'))
            continue;
        const QByteArray code = line.left(3);
        // Earlier lines of the same multi-line reply ("550-...").
        qsizetype first = i;
        while (first > 0 && replies.at(first - 1).startsWith(QByteArray(code + '-')))
            --first;
        QStringList parts;
        for (qsizetype k = first; k <= i; ++k)
            parts << QString::fromUtf8(replies.at(k));
        return parts.join(QLatin1Char(' '));
    }
    return QString();
}

MailResult::Status classify(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return MailResult::Sent;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_AUTH_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
        return MailResult::ServerFailed;
    default:
        // RCPT, MAIL FROM or DATA refused (CURLE_SEND_ERROR and the like):
        // this mail only.
        return MailResult::Refused;
    }
}

} // namespace

CurlMailTransport::CurlMailTransport(const TscSettings &settings)
    : m_host(settings.smtp.trimmed())
    , m_port(settings.port)
    , m_user(settings.user)
    , m_password(settings.pass)
{
    globalInit();
}

CurlMailTransport::~CurlMailTransport() = default;

void CurlMailTransport::setTimeouts(int connectSeconds, int totalSeconds)
{
    m_connectTimeout = connectSeconds;
    m_totalTimeout = totalSeconds;
}

MailResult CurlMailTransport::send(const MailMessage &mail)
{
    if (m_host.isEmpty())
        return {MailResult::ServerFailed, QStringLiteral("no SMTP host")};

    const QByteArray scheme = m_port == 465 ? "smtps://" : "smtp://";
    const QByteArray url = scheme + m_host.toUtf8() + ':' + QByteArray::number(m_port);
    const QByteArray from = "<" + mail.from.toUtf8() + ">";
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    QByteArray domain = QSysInfo::machineHostName().toLatin1();
    if (domain.isEmpty())
        domain = "localhost";
    const QByteArray messageId = QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain;

    Upload upload;
    upload.data = composeMail(mail, QDateTime::currentDateTime(), messageId);

    CURL *curl = curl_easy_init();
    if (!curl)
        return {MailResult::ServerFailed, QStringLiteral("curl_easy_init")};
    curl_slist *recipients = nullptr;
    for (const QString &to : mail.to)
        recipients = curl_slist_append(recipients, QByteArray("<" + to.toUtf8() + ">").constData());

    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(m_totalTimeout));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Every mail has a connection of its own, closed (QUIT) by the transfer.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // The debug callback sees the server's replies; it needs VERBOSE on.
    Dialogue dialogue;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, recordReply);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);

    // The dialogue runs on a worker thread; this thread waits in an event
    // loop, so timers, the tray and (in tests) a local server stay alive.
    std::atomic<CURLcode> code{CURLE_OK};
    QEventLoop loop;
    QThread *worker = QThread::create([&] {
        code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
    });
    // The finished signal wakes the waiting loop below; waiting this way does
    // not depend on an event loop being allowed to run (as exec() would).
    QObject::connect(worker, &QThread::finished, &loop, [] {}, Qt::QueuedConnection);
    worker->start();
    while (!worker->isFinished())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    worker->wait();
    delete worker;

    MailResult result;
    result.status = classify(code);
    if (code != CURLE_OK) {
        result.error = serverRefusal(dialogue.replies);
        if (result.error.isEmpty())
            result.error = QString::fromUtf8(errorBuffer).trimmed();
        if (result.error.isEmpty())
            result.error = QString::fromUtf8(curl_easy_strerror(code));
    }
    curl_slist_free_all(recipients);
    return result;
}

} // namespace ck
