// The summary queries as their sources are written: their indicator columns against the one list of
// indicators the load keeps.
#include "TestFiles.h"
#include "intake/uResource.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The select list of every summary query of the contents, by file name.
std::vector<std::pair<QString, QString>> SelectLists()
{
    std::vector<std::pair<QString, QString>> lists;
    const QDir dir(QStringLiteral(VETLAN_SOURCE_DIR "/query"));
    // The FROM that opens a line ends the select list; a SUBSTRING's own FROM stays within it.
    static const QRegularExpression from(QStringLiteral("^FROM\\b"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
    for (const QString& name : dir.entryList({QStringLiteral("Svod*_s.sql")}, QDir::Files)) {
        const QString text = ReadCp1251File(dir.filePath(name));
        // The debtor summaries read the debtor tables, which hold attributes, not indicators.
        if (!text.contains(QLatin1String("CONTENTS_TBL")))
            continue;
        lists.emplace_back(name, text.left(text.indexOf(from)));
    }
    return lists;
}

} // namespace

// Each column titled by a code is an indicator of the list and sums that indicator's own column, no
// indicator column is shown untitled, and a summary of charges and receipts leaves none of their details out.
TEST(SvodQueryFiles, EachIndicatorColumnSumsItsOwnCodeOfTheList)
{
    static const QRegularExpression item(QStringLiteral("([^,]*)\\s+AS\\s+\"(\\d+)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral("\\.C(\\d{5})\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto lists = SelectLists();
    ASSERT_FALSE(lists.empty());
    for (const auto& [name, select] : lists) {
        SCOPED_TRACE(name.toStdString());
        int titled = 0;
        QStringList codes;
        for (auto m = item.globalMatch(select); m.hasNext();) {
            const auto match = m.next();
            const QString code = match.captured(2);
            codes << code;
            EXPECT_GE(IndicatorSlot(code), 0) << code.toStdString() << " is no indicator";
            QStringList summed;
            for (auto c = column.globalMatch(match.captured(1)); c.hasNext();)
                summed << c.next().captured(1);
            EXPECT_EQ(summed, QStringList{code}) << match.captured(0).toStdString();
            ++titled;
        }
        int columns = 0;
        for (auto c = column.globalMatch(select); c.hasNext(); c.next())
            ++columns;
        EXPECT_GT(titled, 0);
        EXPECT_EQ(columns, titled);
        // The summaries of charges and receipts show every detail of both.
        if (name.startsWith(QLatin1String("SvodChargeEnter")))
            for (const TIndicatorCode& indicator : IndicatorCodes)
                if (indicator.Group == QStringView(u"Начислено") ||
                    indicator.Group == QStringView(u"Поступило"))
                    EXPECT_TRUE(codes.contains(QLatin1String(indicator.Code))) << indicator.Code;
    }
}
