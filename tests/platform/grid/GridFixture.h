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

    // Five rows with the cases that matter: a doubled quote, Cyrillic of both cases, empty and blank
    // texts, nulls in every column, amounts at the fourth decimal.
    void makeSampleTable()
    {
        makeTable({
            QStringLiteral("'1', '101', 'O''Brien', 1234.5, 10, 0.5, '01.02.2024', '12 345 000', 1"),
            QStringLiteral("'2', '102', 'Анна', -0.0001, 0, null, '15.03.2024', '12 300 000', 0"),
            QStringLiteral("'3', '', null, null, null, null, null, '12 345 101', 1"),
            QStringLiteral("'4', null, '  ', 100, 5, 2.25, '31.12.2023', null, 1"),
            QStringLiteral("'5', '7', 'анна', 100.0001, 5, null, null, '12 000 000', null"),
        });
    }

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
