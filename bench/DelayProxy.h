// A TCP proxy on loopback that holds every chunk of bytes for a fixed time
// in each direction, so a PostgreSQL server on the same machine answers as
// one a few network hops away would: 1 ms each way gives about 2 ms per
// round trip. Development tool of the benchmarks.
#pragma once

#include <QtCore/QString>

#include <chrono>
#include <memory>

namespace bench {

class DelayProxy
{
public:
    // Listens on 127.0.0.1 (a free port) and forwards to host:port.
    DelayProxy(const QString &host, int port, std::chrono::microseconds oneWay);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    int port() const;
    std::chrono::microseconds oneWay() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace bench
