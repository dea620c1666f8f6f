// Sending one mail. The pass sees only MailTransport; CurlMailTransport is
// the real one (SMTP through libcurl: AUTH with the configured account,
// STARTTLS whenever the server offers it, implicit TLS on port 465).
#pragma once

#include "controller/MailMessage.h"

#include <QtCore/QString>

namespace ck {

struct TscSettings;

struct MailResult
{
    enum Status {
        Sent,
        // The server refused this mail (a recipient, the sender, the data):
        // other mails may still go through.
        Refused,
        // The server cannot be used now (unreachable, login refused, TLS
        // failure): the mails after it would fail too.
        ServerFailed,
    };
    Status status = Sent;
    QString error;       // the server's or libcurl's words
};

class MailTransport
{
public:
    virtual ~MailTransport() = default;
    virtual MailResult send(const MailMessage &mail) = 0;
};

class CurlMailTransport : public MailTransport
{
public:
    // Host, port, user and password from the settings; an empty user sends
    // without AUTH.
    explicit CurlMailTransport(const TscSettings &settings);
    ~CurlMailTransport() override;

    // Seconds to wait for the connection and for the whole mail.
    void setTimeouts(int connectSeconds, int totalSeconds);

    // Runs the SMTP dialogue on a worker thread while this thread keeps
    // processing events, so the window (and, in tests, a server living in
    // this thread) keeps working. Each mail has a connection of its own.
    MailResult send(const MailMessage &mail) override;

private:
    QString m_host;
    int m_port;
    QString m_user;
    QString m_password;
    int m_connectTimeout = 15;
    int m_totalTimeout = 120;
};

} // namespace ck
