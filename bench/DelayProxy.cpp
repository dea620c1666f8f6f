/*
 * Forwards TCP connections accepted on loopback to one target address and delays the bytes in both
 * directions. An accept thread pairs each client with its own server socket in a Link, and a Link
 * runs two Pipes, one per direction. Inside a Pipe one thread reads and stamps chunks with a due
 * time, another sends them when that time comes, and a locked queue joins the two. A Link has to
 * shut its sockets down before it drops its pipes, because their threads may be blocked on them.
 */
#include "DelayProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Nagle's algorithm could hold small writes back and add a wait of its own to the configured
// delay.
void noDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// One direction of a connection: what is read from `from` is written to
// `to` once its time has come.
class Pipe
{
public:
    Pipe(int from, int to, std::chrono::microseconds delay) : m_from(from), m_to(to), m_delay(delay)
    {
        // The threads start in the body, when the mutex, the queue and the flags they use are
        // already constructed.
        m_reader = std::thread([this] { read(); });
        m_writer = std::thread([this] { write(); });
    }
    // Joins both threads, so the caller must have shut the sockets down: setting m_closed wakes
    // the writer but not a reader blocked in recv().
    ~Pipe()
    {
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_closed = true;
        }
        m_wake.notify_all();
        m_reader.join();
        m_writer.join();
    }

private:
    struct Chunk
    {
        Clock::time_point due;
        std::string bytes;
    };

    void read()
    {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(m_from, buf, sizeof buf, 0);
            std::lock_guard<std::mutex> g(m_lock);
            if (n <= 0) {
                m_eof = true;
                m_wake.notify_all();
                return;
            }
            // The due time counts from arrival, so delays overlap: with 1 ms, chunks read at 0 and
            // 0.3 ms leave at 1 and 1.3 ms.
            m_chunks.push_back({Clock::now() + m_delay, std::string(buf, size_t(n))});
            m_wake.notify_all();
        }
    }

    void write()
    {
        for (;;) {
            Chunk c;
            {
                std::unique_lock<std::mutex> g(m_lock);
                m_wake.wait(g, [this] { return m_closed || m_eof || !m_chunks.empty(); });
                // Tests the queue and not the flags, so bytes read before the end of the stream
                // still go out before the shutdown.
                if (m_chunks.empty()) {
                    // The other side is done: pass the end on.
                    ::shutdown(m_to, SHUT_WR);
                    return;
                }
                c = std::move(m_chunks.front());
                m_chunks.pop_front();
            }
            std::this_thread::sleep_until(c.due);
            size_t sent = 0;
            // send() may accept only part of a chunk; the loop continues from the first unsent
            // byte.
            while (sent < c.bytes.size()) {
                const ssize_t n = ::send(m_to, c.bytes.data() + sent, c.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    ::shutdown(m_from, SHUT_RD);
                    return;
                }
                sent += size_t(n);
            }
        }
    }

    int m_from, m_to;
    std::chrono::microseconds m_delay;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Chunk> m_chunks;
    bool m_closed = false;
    bool m_eof = false;
    std::thread m_reader, m_writer;
};

struct Link
{
    int client = -1, server = -1;
    std::unique_ptr<Pipe> up, down;
    // Shutting down makes recv() return in both pipes, so they can be joined. The descriptors are
    // closed last, when no thread can still use their numbers.
    ~Link()
    {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
        up.reset();
        down.reset();
        ::close(client);
        ::close(server);
    }
};

} // namespace

struct DelayProxy::Private
{
    std::chrono::microseconds delay;
    sockaddr_in target{};
    int listener = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::mutex lock;
    std::list<std::unique_ptr<Link>> links;
    std::thread acceptor;

    void accept()
    {
        for (;;) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0 || stop)
                return;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            if (::connect(server, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0) {
                ::close(server);
                ::close(client);
                // An unreachable target costs only this client; the proxy goes on accepting.
                continue;
            }
            noDelay(client);
            noDelay(server);
            auto link = std::make_unique<Link>();
            link->client = client;
            link->server = server;
            link->up = std::make_unique<Pipe>(client, server, delay);
            link->down = std::make_unique<Pipe>(server, client, delay);
            std::lock_guard<std::mutex> g(lock);
            links.push_back(std::move(link));
        }
    }
};

DelayProxy::DelayProxy(const QString &host, int port, std::chrono::microseconds oneWay) : d(std::make_unique<Private>())
{
    d->delay = oneWay;
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("delay proxy: cannot resolve " + host.toStdString());
    d->target = *reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    ::freeaddrinfo(found);

    d->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(d->listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname() then writes the chosen one back
    // into `at`.
    at.sin_port = 0;
    socklen_t len = sizeof at;
    if (::bind(d->listener, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 || ::listen(d->listener, 64) != 0
        || ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&at), &len) != 0) {
        ::close(d->listener);
        throw std::runtime_error("delay proxy: cannot listen on loopback");
    }
    d->port = ntohs(at.sin_port);
    // Started last, since the thread reads the target, listener and delay without a lock.
    d->acceptor = std::thread([this] { d->accept(); });
}

DelayProxy::~DelayProxy()
{
    d->stop = true;
    ::shutdown(d->listener, SHUT_RDWR);
    ::close(d->listener);
    d->acceptor.join();
    std::lock_guard<std::mutex> g(d->lock);
    d->links.clear();
}

int DelayProxy::port() const
{
    return d->port;
}

std::chrono::microseconds DelayProxy::oneWay() const
{
    return d->delay;
}

} // namespace bench
