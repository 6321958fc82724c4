#pragma once

#include "PrivateServer.h"
#include "core/uCreateDatabase.h"
#include "platform/fb/Database.h"

#include <QString>

#include <gtest/gtest.h>
#include <memory>

// A suite on a private server of its own, started once for the suite, with the program's database on it.
class ServerDatabaseSuite : public ::testing::Test
{
protected:
    // From SetUpTestSuite; demo: the database with the demo region.
    static void StartServer(bool demo)
    {
        if (!PrivateServer::available())
            return;
        s_server = std::make_unique<PrivateServer>();
        if (!s_server->isRunning())
            return;
        s_database = s_server->folder() + QStringLiteral("/Vetlan.fdb");
        CreateVetlanDatabase(s_database, QStringLiteral(VETLAN_SOURCE_DIR "/db"), demo);
    }
    static void TearDownTestSuite() { s_server.reset(); }

    // For SetUp: false when the test is skipped (no server package) or failed (the server did not start).
    static bool ServerReady()
    {
        if (!s_server) {
            [] { GTEST_SKIP() << "the server tests need the package firebird3.0-server"; }();
            return false;
        }
        if (!s_server->isRunning()) {
            ADD_FAILURE() << s_server->failure().toStdString();
            return false;
        }
        return true;
    }

    static QString remoteName(const QString& database = s_database) { return s_server->remoteName(database); }
    static fb::ConnectParams sysdba(const QString& database = s_database)
    {
        return {remoteName(database), QStringLiteral("SYSDBA"), s_server->sysdbaPassword(), {}};
    }

    static inline std::unique_ptr<PrivateServer> s_server;
    static inline QString s_database;
};
