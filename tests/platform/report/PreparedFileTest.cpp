/*
 * Checks that a rendered report written by savePrepared() comes back equal from loadPrepared(),
 * and that a file which is absent, foreign or cut short raises an error instead of giving a
 * report. Both tests work in a temporary directory that is removed with its object.
 */
#include "platform/report/storage/PreparedFile.h"

#include "ReportTestSupport.h"
#include "platform/report/Error.h"

#include <QFile>

using namespace report;

TEST(PreparedFileTest, ASavedReportReopensWithTheSamePages)
{
    ReportData data;
    auto rows = std::make_shared<TableDataSource>(QStringList{QStringLiteral("NAME")});
    for (int i = 0; i < 80; ++i)
        rows->addRow({Value(QStringLiteral("Строка %1 со словами, которые переносятся").arg(i))});
    data.setSource(QStringLiteral("DataSet"), rows);
    // Picture, frame, line and wrapped, styled text are all in the template, so the comparison at
    // the end covers each of these kinds of item.
    const QString xml = QStringLiteral(R"(<report><page>
      <title height="20"><picture w="20" h="10">%1</picture><rect x="30" w="20" h="10" fill="#ffeecc"/>
        <line x="0" y="15" w="190" lineWidth="0.5" color="#ff0000"/></title>
      <data height="5"><text w="50" stretch="text" frame="all" font=",8,italic">[DataSet.NAME]</text></data>
      <pageFooter height="5"><text align="right">[Page] из [TotalPages]</text></pageFooter>
    </page></report>)")
                            .arg(test::pictureBase64(8, 4, Qt::darkGreen));
    PreparedReport r = test::renderXml(xml, data);
    // Set after rendering, so the title has to travel through the file along with the pages.
    r.title = QStringLiteral("Список");
    ASSERT_GT(r.pages.size(), 1u);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Список.fp3"));
    savePrepared(r, path);
    EXPECT_EQ(loadPrepared(path), r);
}

TEST(PreparedFileTest, AFileThatIsNoSavedReportIsRefused)
{
    QTemporaryDir dir;
    // The file closes when f goes out of scope, so its bytes are written before the caller uses
    // the returned path.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    PreparedReport r;
    r.pages.push_back(PreparedPage{QSizeF(210, 297), {}});
    savePrepared(r, dir.filePath(QStringLiteral("good.fp3")));
    QFile good(dir.filePath(QStringLiteral("good.fp3")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // The third file lacks only the last five bytes of a valid one: a nearly complete report must
    // be refused, not loaded in part.
    const QString paths[] = {
        dir.filePath(QStringLiteral("missing.fp3")),
        write(QStringLiteral("other.fp3"), QByteArrayLiteral("<?xml version=\"1.0\"?><pages/>")),
        write(QStringLiteral("cut.fp3"), bytes.left(bytes.size() - 5)),
    };
    for (const QString& path : paths) {
        try {
            loadPrepared(path);
            ADD_FAILURE() << path.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), Error::Kind::File);
        }
    }
}
