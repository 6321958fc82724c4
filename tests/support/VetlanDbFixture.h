#pragma once

#include "core/uCreateDatabase.h"
#include "core/uDbContext.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

// A database made from db/ once per suite; each test gets a context whose program folder is a
// fresh folder holding a copy of query/.
class VetlanDbFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { CreateSuiteDatabase(false); }
    // demo: with the demo region's books and settings.
    static void CreateSuiteDatabase(bool demo)
    {
        s_dbDir = std::make_unique<QTemporaryDir>();
        CreateVetlanDatabase(databasePath(), QStringLiteral(VETLAN_SOURCE_DIR "/db"), demo);
    }
    static void TearDownTestSuite() { s_dbDir.reset(); }
    static QString databasePath() { return s_dbDir->filePath(QStringLiteral("Vetlan.fdb")); }

    void SetUp() override
    {
        ctx.appPath = m_app.path() + QLatin1Char('/');
        QDir().mkpath(ctx.queryDir());
        const QDir source(QStringLiteral(VETLAN_SOURCE_DIR "/query"));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), ctx.queryDir() + name);
        connect();
    }

    void connect()
    {
        ctx.fibdbVetlan.connect({databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
    }

    // A statement on a transaction of its own, committed; for setting up and checking rows.
    void execSql(const QString& sql, const std::vector<fb::Value>& values = {}) { run(sql, values, false); }
    // The first column of the first row (null when there is none), as another user would see it.
    fb::Value queryValue(const QString& sql, const std::vector<fb::Value>& values = {})
    {
        return run(sql, values, true);
    }

    // A file of the program folder, written in Windows-1251.
    void writeFile(const QString& relative, const QString& text)
    {
        QFile file(ctx.appPath + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text::toCp1251(text));
    }
    void writeQuery(const QString& fileName, const QString& sql)
    {
        writeFile(QStringLiteral("query/") + fileName, sql);
    }

    // No month loaded, no debtors, no file registered: what a test of the loads starts from, as the
    // suite's database is shared by its tests.
    void emptyLoadedMonths()
    {
        for (const char* table : {"CONTENTS_TBL", "CONTENTS_TMP_TBL", "VETLAN_FILE_TBL", "DEB_URF_TBL",
                                  "DEB_FIF_TBL", "RESOURCE_TBL"})
            execSql(QStringLiteral("delete from ") + QString::fromLatin1(table));
    }

    QTemporaryDir m_app;
    TDbContext ctx;

private:
    fb::Value run(const QString& sql, const std::vector<fb::Value>& values, bool select)
    {
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(sql);
        for (int i = 0; i < static_cast<int>(values.size()); ++i)
            q.setParam(i, values[i]);
        q.execute();
        const fb::Value v = select && q.columnCount() > 0 && !q.row().empty() ? q.value(0) : fb::Value();
        t.commit();
        return v;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dbDir;
};

// The same on the demo region's database, whose books hold the codes the month generator writes.
class DemoDbFixture : public VetlanDbFixture
{
protected:
    static void SetUpTestSuite() { CreateSuiteDatabase(true); }
};
