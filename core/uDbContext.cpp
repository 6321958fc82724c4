#include "core/uDbContext.h"

#include "core/uCommonProcs_Files.h"
#include "platform/fb/Error.h"
#include "platform/fb/Statement.h"

TNamedQueryLock::Guard::Guard(TNamedQueryLock& lock) : m_lock(lock)
{
    if (lock.m_owner.load() == std::this_thread::get_id())
        throw fb::Error(fb::Error::Kind::Misuse, QStringLiteral("named query"),
                        QStringLiteral("The named-query lock is already held by this thread"));
    while (!lock.m_mutex.try_lock_for(kRecheck)) {
    }
    lock.m_owner.store(std::this_thread::get_id());
}

TNamedQueryLock::Guard::~Guard()
{
    m_lock.m_owner.store(std::thread::id());
    m_lock.m_mutex.unlock();
}

TDbContext::TDbContext() : appPath(AppPath())
{
    fibtaRead.setParams({QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                         QStringLiteral("read_committed")});
}

void TDbContext::execAndCommit(const QString& sql)
{
    if (!fibtaWrite.isActive())
        fibtaWrite.start();
    fb::Statement statement(fibdbVetlan, fibtaWrite);
    statement.prepare(sql);
    statement.execute();
    fibtaWrite.commit();
}
