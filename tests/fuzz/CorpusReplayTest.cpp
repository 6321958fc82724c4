// Every input the fuzzers kept runs again through its target, so that a fault they found stays mended.
#include "fuzz/FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using TTarget = int (*)(const std::uint8_t*, std::size_t);

// Feeds each file of one corpus folder to the target, in name order so that successive runs report
// alike.
void replay(const char* folder, TTarget target)
{
    const QDir corpus(QStringLiteral(VETLAN_SOURCE_DIR "/fuzz/corpus/") + QString::fromLatin1(folder));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    // A missing folder also lists no files; without this stop the loop would run zero times and
    // the test would pass having replayed nothing.
    ASSERT_FALSE(names.isEmpty()) << "no corpus in " << corpus.path().toStdString();
    for (const QString& name : names) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray input = file.readAll();
        SCOPED_TRACE(name.toStdString());
        // An input passes when the target comes back with 0. EXPECT lets the remaining files run
        // after a failure, and the trace above names the culprit.
        EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size())),
                  0);
    }
}

TEST(FuzzCorpus, TaxFileReader)
{
    replay("taxFileReader", fuzz::taxFileReader);
}

TEST(FuzzCorpus, FilterExpression)
{
    replay("filterExpression", fuzz::filterExpression);
}

TEST(FuzzCorpus, TemplateXml)
{
    replay("templateXml", fuzz::templateXml);
}

} // namespace
