#pragma once

// Shared by the sources of platform/fb only: nothing here reaches callers.

#include "platform/fb/Error.h"

#include <QString>

#include <firebird/Interface.h>

#include <csignal>
#include <memory>
#include <mutex>
#include <vector>

namespace fb::detail {

// The client library, loaded by name once per process.
class Client
{
public:
    static Client& get(const QString& libraryName);

    Firebird::IMaster* master() const { return m_master; }
    Firebird::IUtil* util() const { return m_util; }
    Firebird::IProvider* provider() const { return m_provider; }

private:
    Client(Firebird::IMaster* master);
    Firebird::IMaster* m_master;
    Firebird::IUtil* m_util;
    Firebird::IProvider* m_provider;
};

// One status object per call and per thread; check() turns an error into fb::Error.
class Status
{
public:
    explicit Status(Client& client);
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    bool failed() const;
    void check(const QString& operation, const QString& sql = {});
    Error error(const QString& operation, const QString& sql = {}) const;
    void reset() { m_wrapper.init(); }

private:
    Client& m_client;
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// Around each engine call that attaches, detaches or starts a service. The embedded engine's first
// call hooks SIGINT and SIGTERM to shut every attachment down behind the program's back: the program's
// own dispositions are put back. And its opening of the shared files in the lock folder spins for ever
// when errno is EINTR on entry (it tests errno after an fstat that succeeded), as a signal that
// interrupted the caller's last wait leaves it.
class EngineCallGuard
{
public:
    EngineCallGuard();
    ~EngineCallGuard();
    EngineCallGuard(const EngineCallGuard&) = delete;
    EngineCallGuard& operator=(const EngineCallGuard&) = delete;

private:
    struct sigaction m_int
    {
    };
    struct sigaction m_term
    {
    };
};

struct TransactionCore;

// The state of one Database, shared with its transactions and statements so that a call
// after a disconnect is a misuse error, never a dangling pointer.
struct ConnectionCore
{
    Client* client = nullptr;
    Firebird::IAttachment* attachment = nullptr;
    unsigned generation = 0; // bumped on every connect
    unsigned charset = 52;   // of the connection: kCharsetWin1251 or kCharsetUtf8
    std::recursive_mutex mutex;
    std::vector<std::weak_ptr<TransactionCore>> transactions;

    bool connected() const { return attachment != nullptr; }
};

struct TransactionCore
{
    std::shared_ptr<ConnectionCore> connection;
    Firebird::ITransaction* handle = nullptr;
    unsigned generation = 0;

    bool active() const
    {
        return handle != nullptr && connection->attachment != nullptr && connection->generation == generation;
    }
};

[[noreturn]] void misuse(const QString& operation, const QString& text);

// Texts cross the boundary in the connection character set: CP1251 bytes, or UTF-8 on a UTF8 connection.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
constexpr unsigned kCharsetWin1251 = 52;

QByteArray encodeText(const QString& text, unsigned charset = kCharsetWin1251);
QString decodeText(const char* data, unsigned length, unsigned charset);

} // namespace fb::detail
