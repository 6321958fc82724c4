#pragma once

#include "core/uDbContext.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"

#include <QString>
#include <QStringList>

// What the debtor tables hold, a line per row as the generator's expected debtor rows name it ("URF;...",
// then "FIF;..."), each kind's lines sorted.
inline QStringList StoredDebtorLines(TDbContext& ctx)
{
    QStringList lines;
    for (const char* sql :
         {"select 'URF', d.C60400, d.C60500, d.C60600, k.CODE, o.OKTMO_CODE, v.CODE, d.C70000 "
          "from DEB_URF_TBL d join KBK_TBL k on k.ID = d.KBK_ID "
          "join BUDGET_RECIPIENT_TBL o on o.ID = d.BUDGET_RECIPIENT_ID left join OKVED_TBL v on v.ID = d.OKVED_ID",
          "select 'FIF', d.C50500, d.C50700, k.CODE, o.OKTMO_CODE, d.C60000, d.C60100, d.C60200, d.C60300 "
          "from DEB_FIF_TBL d join KBK_TBL k on k.ID = d.KBK_ID "
          "join BUDGET_RECIPIENT_TBL o on o.ID = d.BUDGET_RECIPIENT_ID"}) {
        QStringList kind;
        fb::Transaction t(ctx.fibdbVetlan);
        t.start();
        fb::Statement q(ctx.fibdbVetlan, t);
        q.prepare(QString::fromLatin1(sql));
        q.open();
        while (q.fetch()) {
            QStringList values;
            for (int i = 0; i < q.columnCount(); ++i)
                values << (q.value(i).isNull() ? QString() : q.value(i).toString());
            kind << values.join(QLatin1Char(';'));
        }
        q.close();
        t.commit();
        kind.sort();
        lines += kind;
    }
    return lines;
}

// The generator's expected debtor lines in the same order.
inline QStringList ExpectedDebtorLines(const QString& text)
{
    QStringList urf, fif;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        (line.startsWith(QLatin1String("URF")) ? urf : fif) << line;
    urf.sort();
    fif.sort();
    return urf + fif;
}
