#pragma once

#include "platform/fb/Database.h"
#include "platform/fb/Transaction.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// The named-query lock: one caller at a time, shared by the GUI thread and the workers.
// A caller that finds it held checks again every 100 ms; a thread that holds it and asks
// again is a fault (it would wait for itself), reported instead of hanging.
class TNamedQueryLock
{
public:
    class Guard
    {
    public:
        explicit Guard(TNamedQueryLock& lock);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        TNamedQueryLock& m_lock;
    };

    static constexpr std::chrono::milliseconds kRecheck{100};

    bool isHeld() const { return m_owner.load() != std::thread::id(); }

private:
    std::timed_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
};

// Observers of one kind of change in the database, told on the GUI thread; one may go while it is told.
class TChangeNotice
{
public:
    // An observer for as long as it lives.
    class Subscription
    {
    public:
        Subscription(TChangeNotice& notice, std::function<void()> observer);
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        TChangeNotice& m_notice;
        int m_id;
    };

    void notify();

private:
    std::map<int, std::function<void()>> m_observers;
    int m_next = 0;
};

// The connection and its two transactions, owned for the whole run by the program's shared state
// (TVetlanState); the data-access routines take it as their first argument.
class TDbContext
{
public:
    TDbContext();

    fb::Database fibdbVetlan;
    fb::Transaction fibtaRead{fibdbVetlan};  // the read transaction of every named data set
    fb::Transaction fibtaWrite{fibdbVetlan}; // posts and named statements
    TNamedQueryLock NamedQueryBusy;
    // A load ended, whichever way (a cancelled one has removed its month): the windows listing the loaded
    // months read them again.
    TChangeNotice resourcesChanged;

    // The program folder (with "/"): the query files, the update scripts.
    QString appPath;
    QString queryDir() const { return appPath + QStringLiteral("query/"); }

    // Turns an enciphered query text into SQL; unset, an enciphered query cannot run.
    std::function<QString(const QString&)> sqlDecryptor;

    // Runs one statement in the write transaction and commits; a failure is thrown with the transaction
    // still open, for the caller to roll back.
    void execAndCommit(const QString& sql);
};
