// The rows the generator writes, table by table, through the engine's own C
// interface (GenData.cpp has the SQLite and PostgreSQL sinks), and the
// fixed-seed values they are made of.
#pragma once

#include <QtCore/QtGlobal>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct Val
{
    enum Kind { Null, Int, Real, Text } kind = Null;
    qint64 i = 0;
    double d = 0;
    std::string s;

    void null() { kind = Null; }
    void set(qint64 v) { kind = Int; i = v; }
    void setReal(double v) { kind = Real; d = v; }
    void set(const std::string &v) { kind = Text; s = v; }
    void set(const char *v) { kind = Text; s.assign(v); }
};

// One table at a time: begin(), row() for each row, end().
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void exec(const std::string &sql) = 0;
    virtual qint64 scalar(const std::string &sql) = 0;
    virtual void begin(const std::string &table, const std::vector<std::string> &columns) = 0;
    virtual void row(const std::vector<Val> &values) = 0;
    virtual void end() = 0;
    // After rows with explicit ids: the next generated id follows them.
    virtual void syncIdentity(const std::string &table, const std::string &column) = 0;
    virtual void start() = 0;
    virtual void finish() = 0;
};

// --- deterministic values ------------------------------------------------------

inline quint64 mix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

inline std::string fmt(const char *pattern, long long a)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

} // namespace bench
