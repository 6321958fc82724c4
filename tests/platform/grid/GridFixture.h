#pragma once

#include "ScratchDatabase.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Script.h"
#include "platform/fb/Transaction.h"

#include <QString>

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// A scratch database with a table of every kind of field a list shows, and a data set over it ordered
// by ID.
class GridFixture : public ::testing::Test
{
protected:
    ScratchDatabase s;
    fb::Transaction read{s.db}, write{s.db};
    fb::DataSet ds;

    // rows: the values part of "insert into T (...) values (...)", one per row.
    void makeTable(const QStringList& rows)
    {
        QString script = QStringLiteral(
            "create table T (ID varchar(32) not null primary key, CODE varchar(20), NAME varchar(100),"
            " AMOUNT numeric(18,4), QTY integer, RATE double precision, D date, OKTMO char(11),"
            " IS_ACTIVE smallint);"
            "commit;");
        for (const QString& row : rows)
            script += QStringLiteral(
                          "insert into T (ID, CODE, NAME, AMOUNT, QTY, RATE, D, OKTMO, IS_ACTIVE) values (") +
                      row + QStringLiteral(");");
        script += QStringLiteral("commit;");
        // As the program's read transaction: a row refreshed after a post is read as committed.
        read.setParams({"write", "nowait", "rec_version", "read_committed"});
        write.start();
        fb::runScript(write, fb::splitScript(script));
        if (write.isActive())
            write.commit();
        ds.setDatabase(s.db);
        ds.setTransaction(read);
        ds.setUpdateTransaction(write);
        ds.setSelectSql(QStringLiteral("select * from T order by ID"));
        ds.setUpdateTable(QStringLiteral("T"));
        ds.open();
    }

    // Posts a new row with the given ID and values by field name.
    void insertRow(const QString& id, const std::vector<std::pair<QString, fb::Value>>& values)
    {
        ds.append();
        ds.setValue(QStringLiteral("ID"), id);
        for (const auto& [field, value] : values)
            ds.setValue(field, value);
        ds.post();
    }
};
