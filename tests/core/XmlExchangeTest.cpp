#include "MessageBoxAnswerer.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Xml.h"
#include "core/ufrmErrorBox.h"
#include "platform/text/Cp1251.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kVersion = QStringLiteral("1.2.3.4");
const QString kExported = QStringLiteral("Экспорт данных в файл успешно завершен.");

// Closes each error box that opens while it lives, keeping its text.
class ErrorTexts
{
public:
    ErrorTexts()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<TfrmErrorBox*>(w); box && box->isVisible()) {
                    shown << box->shownMessage();
                    box->accept();
                }
        });
        m_timer.start();
    }
    QStringList shown;

private:
    QTimer m_timer;
};

TEST(XmlCheckSumTest, DigestsTheTextAsItsWindows1251Bytes)
{
    const struct
    {
        QString text, digest;
    } cases[] = {
        {QStringLiteral("A1 01 x B2 y"), QStringLiteral("81CD88F7DAD3F174F3329BB5222231F2")},
        {QString(), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E")},
        {QStringLiteral("0 Неизвестно 1"), QStringLiteral("7BDE86B0B5E2AFB1CD30B1B16CDFA34D")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5OfString(c.text), c.digest) << c.text.toStdString();
}

class XmlExchangeTest : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        execSql(QStringLiteral("RECREATE TABLE XT_TBL (ID VARCHAR(10) NOT NULL PRIMARY KEY, CODE VARCHAR(10), "
                               "NAME VARCHAR(100))"));
        file = m_app.filePath(QStringLiteral("list.xml"));
    }
    QString fileText() const { return ReadCp1251File(file); }

    QString file;
};

TEST_F(XmlExchangeTest, WritesTheFileWithTheCheckSumOfItsData)
{
    execSql(QStringLiteral("INSERT INTO XT_TBL VALUES ('A1', '01', 'x')"));
    execSql(QStringLiteral("INSERT INTO XT_TBL VALUES ('B2', NULL, 'y')"));
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    ASSERT_TRUE(ExportListToXml(ctx, QStringLiteral("XT_TBL"), file, kVersion));
    EXPECT_EQ(boxes.texts, QStringList{kExported});
    EXPECT_EQ(boxes.captions, QStringList{QStringLiteral("Сообщение")});

    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>"));
    QString text = fileText();
    text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
    EXPECT_TRUE(text.contains(
        QStringLiteral("<table code=\"XT_TBL\"><CommonData><TableName>XT_TBL</TableName>"
                       "<ApplicationVersion>1.2.3.4</ApplicationVersion>"
                       "<DataCheckSum>81CD88F7DAD3F174F3329BB5222231F2</DataCheckSum></CommonData>"
                       "<Fields><Field index=\"0\"><Name>ID</Name></Field><Field index=\"1\"><Name>CODE</Name>"
                       "</Field><Field index=\"2\"><Name>NAME</Name></Field></Fields><TableData>"
                       "<item ID=\"A1\"><ID>A1</ID><CODE>01</CODE><NAME>x</NAME></item>")))
        << text.toStdString();
}

TEST_F(XmlExchangeTest, AValueXmlCannotCarryFailsTheExportAndKeepsTheOldFile)
{
    execSql(QStringLiteral("INSERT INTO XT_TBL VALUES ('A1', '01', ?)"), {QStringLiteral("a\x01z")});
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    MessageBoxAnswerer boxes(QMessageBox::Ok);
    ErrorTexts errors;
    EXPECT_FALSE(ExportListToXml(ctx, QStringLiteral("XT_TBL"), file, kVersion));
    EXPECT_TRUE(boxes.texts.isEmpty());
    ASSERT_EQ(errors.shown.size(), 1);
    EXPECT_TRUE(errors.shown[0].contains(QStringLiteral("ID='A1'"))) << errors.shown[0].toStdString();
    EXPECT_TRUE(errors.shown[0].contains(QStringLiteral("NAME")));
    EXPECT_EQ(fileText(), QStringLiteral("old"));
}

TEST_F(XmlExchangeTest, AnIdListAppliesOnlyWhenTheUserSaysYes)
{
    for (const char* id : {"A1", "B2", "C3"})
        execSql(QStringLiteral("INSERT INTO XT_TBL VALUES (?, '01', 'x')"), {QString::fromLatin1(id)});
    for (const bool yes : {true, false}) {
        MessageBoxAnswerer boxes(yes ? QMessageBox::Yes : QMessageBox::No);
        ASSERT_TRUE(ExportListToXml(ctx, QStringLiteral("XT_TBL"), file, kVersion,
                                    QStringList{QStringLiteral("C3"), QStringLiteral("A1")}));
        ASSERT_EQ(boxes.texts.size(), 2);
        EXPECT_EQ(boxes.captions[0], QStringLiteral("Внимание"));
        const QString text = fileText();
        EXPECT_TRUE(text.contains(QStringLiteral("<item ID=\"A1\">")));
        EXPECT_TRUE(text.contains(QStringLiteral("<item ID=\"C3\">")));
        EXPECT_EQ(text.contains(QStringLiteral("<item ID=\"B2\">")), !yes);
    }
}

} // namespace
