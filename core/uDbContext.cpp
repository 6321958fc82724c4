/*
 * Holds the run-time behaviour of the shared database state: a lock with a known owner, a list of
 * observers, and a statement run with its own commit.
 */
#include "core/uDbContext.h"

#include "core/uCommonProcs_Files.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

#include <vector>

TNamedQueryLock::Guard::Guard(TNamedQueryLock& lock) : m_lock(lock)
{
    if (lock.m_owner.load() == std::this_thread::get_id())
        throw fb::Error(fb::Error::Kind::Misuse, QStringLiteral("named query"),
                        QStringLiteral("The named-query lock is already held by this thread"));
    // Only a successful try ends the loop; there is no overall time limit.
    while (!lock.m_mutex.try_lock_for(kRecheck)) {
    }
    lock.m_owner.store(std::this_thread::get_id());
}

TNamedQueryLock::Guard::~Guard()
{
    // The owner is cleared while the mutex is still held. After the unlock it could wipe out the
    // mark of the next holder.
    m_lock.m_owner.store(std::thread::id());
    m_lock.m_mutex.unlock();
}

TChangeNotice::Subscription::Subscription(TChangeNotice& notice, std::function<void()> observer)
    : m_notice(notice), m_id(notice.m_next++)
{
    notice.m_observers.emplace(m_id, std::move(observer));
}

TChangeNotice::Subscription::~Subscription()
{
    // The notice must outlive its subscriptions, since each reaches back into it here.
    m_notice.m_observers.erase(m_id);
}

void TChangeNotice::notify()
{
    // The ids are copied because observers may change the map while being told; one added
    // meanwhile waits for the next notice.
    std::vector<int> ids;
    for (const auto& entry : m_observers)
        ids.push_back(entry.first);
    for (int id : ids)
        if (const auto it = m_observers.find(id); it != m_observers.end()) {
            const std::function<void()> observer = it->second; // it may unsubscribe while told
            observer();
        }
}

TDbContext::TDbContext() : appPath(AppPath())
{
    fibtaRead.setParams({QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                         QStringLiteral("read_committed")});
}

void TDbContext::execAndCommit(const QString& sql)
{
    // A transaction already active is joined, so its earlier work is committed too.
    if (!fibtaWrite.isActive())
        fibtaWrite.start();
    fb::Statement statement(fibdbVetlan, fibtaWrite);
    statement.prepare(sql);
    statement.execute();
    fibtaWrite.commit();
}
