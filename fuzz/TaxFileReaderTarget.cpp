#include "fuzz/FuzzTargets.h"
#include "intake/ETaxFileError.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdlib>
#include <memory>

int fuzz::taxFileReader(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the block size: small blocks make every line cross a refill.
    const qsizetype blockSize = 16 + data[0] % 64;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    buffer->open(QIODevice::ReadOnly);
    TTaxFileReader reader(std::move(buffer), QStringLiteral("TAX.txt"), blockSize);
    const qint64 lines = qint64(size); // no reader gives more lines than bytes
    try {
        (void)reader.readHeader();
        TTaxDocument document;
        while (reader.nextDocument(document)) {
            while (reader.nextAttribute()) {
                const TTaxLine& line = reader.line();
                if (line.Key.size() == 5) {
                    const int codeClass = TaxCodeClassOf(line.Key.data());
                    const auto padded = ParseTaxAmountPadded(line.Value);
                    // The fast paths must answer as the plain rules do.
                    if (padded != ParseTaxAmount(line.Value))
                        std::abort();
                    if (codeClass >= 0 && codeClass != IndicatorSlot(line.Key))
                        std::abort();
                    char kbk[TTaxFileReader::kPadding];
                    QByteArray heap;
                    (void)ZeroKbkDetailPadded(line.Value, kbk, heap);
                }
                if (reader.lineNumber() > lines)
                    std::abort();
            }
        }
        (void)reader.endMessage();
    } catch (const ETaxFileError&) {
        // A damaged КОЛДОК is an error of the file: the callers report it.
    }
    if (reader.lineNumber() > lines)
        std::abort();
    return 0;
}
