/*
 * Splits a tax-service file into lines, reads its header and steps through its documents over one
 * buffer that grows when needed. refill moves the unconsumed bytes to the front, reads more behind
 * them and marks the line ends in bit masks; readAcross turns those bits into lines, and
 * readHeader and nextDocument interpret the lines by key. The views in m_line point into that
 * buffer, so what must outlive the next read is copied. The header has to be read before the
 * documents, since nextDocument passes over its lines without storing them. The scans and
 * textFault open a file by path and share no state with a reader.
 */
#include "intake/uTaxFileReader.h"

#include "core/uCommonProcs_Crc.h"
#include "intake/ETaxFileError.h"
#include "intake/uTaxFastPaths.h"
#include "platform/text/Cp1251.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The keys as Windows-1251 upper-case bytes.
struct TKeys
{
    // idDoc and dateDoc (5 and 7 bytes) go through keyMatches, which takes eight bytes at most;
    // the other keys, such as the nine bytes of ДОЛЖНОТПР, are compared whole in readHeader.
    QByteArray idDoc = text::toCp1251(u"ИДДОК");
    QByteArray dateDoc = text::toCp1251(u"ДАТАДОК");
    QByteArray idFile = text::toCp1251(u"ИДФАЙЛ");
    QByteArray infoType = text::toCp1251(u"ТИПИНФ");
    QByteArray recipient = text::toCp1251(u"ИДПОЛ");
    QByteArray senderName = text::toCp1251(u"НАИМОТПР");
    QByteArray senderPhone = text::toCp1251(u"ТЕЛОТПР");
    QByteArray senderJobTitle = text::toCp1251(u"ДОЛЖНОТПР");
    QByteArray senderFio = text::toCp1251(u"ФИООТПР");
    QByteArray formatVersion = text::toCp1251(u"ВЕРСФОРМ");
    QByteArray programVersion = text::toCp1251(u"ВЕРСПРОГ");
    QByteArray documentCount = text::toCp1251(u"КОЛДОК");
};

const TKeys& keys()
{
    static const TKeys k;
    return k;
}

std::unique_ptr<QIODevice> openFile(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    // Unbuffered because the callers read in large blocks of their own; a second buffer would only
    // add a copy. The 0 in the error stands where other errors give a line number.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw ETaxFileError(ETaxFileError::Kind::CannotOpen, path, 0,
                            QStringLiteral("Не удалось открыть файл %1: %2").arg(path, file->errorString()));
    return file;
}

[[noreturn]] void throwReadFailed(const QString& fileName, const QIODevice& device)
{
    throw ETaxFileError(
        ETaxFileError::Kind::ReadFailed, fileName, 0,
        QStringLiteral("Не удалось прочитать файл %1: %2").arg(fileName, device.errorString()));
}

// Keeps the target's buffer when it is large enough: these are filled once per document.
void copyInto(QByteArray& target, QByteArrayView source)
{
    // The source must not overlap the target, as memcpy requires. An empty source skips the copy
    // because its data pointer may be null.
    if (target.size() != source.size())
        target.resize(source.size());
    if (!source.isEmpty())
        std::memcpy(target.data(), source.data(), std::size_t(source.size()));
}

// Rounds up, one word for 64 bytes: 0 gives 0, 64 gives 1, 65 gives 2.
qsizetype maskWordsOf(qsizetype bytes)
{
    return (bytes + 63) / 64;
}

// Takes an optional sign and then digits only; an empty text or a lone sign fails. On failure the
// result keeps its old value.
bool parseInt32(QByteArrayView text, std::int32_t& result)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size())
        return false;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
        // The bound is one above the int32 maximum so that "-2147483648" gets through; a positive
        // 2147483648 is turned down by the range check after the loop. Stopping here also keeps
        // the 64-bit value from overflowing on a long run of digits.
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return false;
    result = static_cast<std::int32_t>(value);
    return true;
}

} // namespace

TTaxFileReader::TTaxFileReader(const QString& path, qsizetype blockSize)
    : TTaxFileReader(openFile(path), path, blockSize)
{
}

TTaxFileReader::TTaxFileReader(std::unique_ptr<QIODevice> device, const QString& fileName,
                               qsizetype blockSize)
    : m_device(std::move(device)), m_fileName(fileName), m_capacity(qMax<qsizetype>(blockSize, 16)),
      m_newlineMasks(NewlineMasksOf(UsedVectorUnit()))
{
    static_assert(kPadding >= 64, "the masks read a block's last word whole");
    // The trailing () zeroes both arrays, so the masks show no line end before the first refill.
    // With the smallest capacity, 16, the single mask word covers bytes 0 to 63, 48 of them in the
    // padding.
    m_buffer.reset(new char[std::size_t(m_capacity + kPadding)]());
    m_masks.reset(new std::uint64_t[std::size_t(maskWordsOf(m_capacity) + 1)]());
}

TTaxFileReader::~TTaxFileReader() = default;

// Makes room, reads one more block and rebuilds the masks. Views into the buffer are invalid
// afterwards, m_line included, so the document's id is saved before anything moves.
void TTaxFileReader::refill()
{
    if (m_inDocument && !m_documentIdCopied) {
        copyInto(m_documentId, m_documentIdView);
        m_documentIdCopied = true;
    }
    // m_discarded grows by what m_begin loses, which keeps position() unchanged by the move. The
    // ranges may overlap, hence memmove.
    if (m_begin > 0) {
        std::memmove(m_buffer.get(), m_buffer.get() + m_begin, std::size_t(m_filled - m_begin));
        m_filled -= m_begin;
        m_discarded += m_begin;
        m_begin = 0;
    }
    // Still full after the move means that m_begin was 0 and one unfinished line takes the whole
    // buffer. The old masks need no copying, as they are computed anew below.
    if (m_filled == m_capacity) {
        // A line longer than the buffer: it has to be held whole.
        const qsizetype capacity = m_capacity * 2;
        std::unique_ptr<char[]> grown(new char[std::size_t(capacity + kPadding)]);
        std::memcpy(grown.get(), m_buffer.get(), std::size_t(m_filled));
        m_buffer = std::move(grown);
        m_capacity = capacity;
        m_masks.reset(new std::uint64_t[std::size_t(maskWordsOf(m_capacity) + 1)]);
    }
    const qint64 n = m_device->read(m_buffer.get() + m_filled, m_capacity - m_filled);
    if (n < 0)
        throwReadFailed(m_fileName, *m_device);
    if (n == 0)
        m_eof = true;
    m_filled += n;
    // Clears what earlier reads left behind the new end: an old line feed in the last mask word
    // would otherwise count as a line end.
    std::memset(m_buffer.get() + m_filled, 0, kPadding);
    // The move changed the position of the kept bytes, so the masks are built for the whole buffer
    // and not just for the new block.
    m_maskWords = maskWordsOf(m_filled);
    m_newlineMasks(m_buffer.get(), m_maskWords, m_masks.get());
    m_masks[std::size_t(m_maskWords)] = 0;
}

bool TTaxFileReader::readAcross()
{
    for (;;) {
        char* const data = m_buffer.get();
        // What is left after the last line feed becomes the final line; with nothing left the file
        // is done. A file that ends with a line feed therefore gives no extra empty line.
        if (m_eof) {
            if (m_begin == m_filled)
                return false;
            setLine(data + m_begin, data + m_filled);
            m_begin = m_filled;
            return true;
        }
        // The bytes up to m_filled hold no line end: after the refill they start the buffer.
        const qsizetype searched = m_filled - m_begin;
        refill();
        // Starts at the word that holds the first new byte. With 100 bytes already searched that
        // is word 1, bytes 64 to 127, where the bits for 64 to 99 are known to be zero. A line
        // spanning many blocks is thus not searched from its start each time.
        qsizetype word = searched >> 6;
        for (; word < m_maskWords; ++word) {
            if (const std::uint64_t bits = m_masks[std::size_t(word)]) {
                const qsizetype end = (word << 6) + std::countr_zero(bits);
                setLine(m_buffer.get() + m_begin, m_buffer.get() + end);
                m_begin = end + 1;
                return true;
            }
        }
    }
}

bool TTaxFileReader::keyIs(QByteArrayView key, QByteArrayView upperKey)
{
    if (key.size() != upperKey.size())
        return false;
    if (key == upperKey)
        return true;
    return text::upperCp1251(key.toByteArray()) == upperKey;
}

// The word compare is inline in nextDocument; an unseen spelling goes through the slow path once.
[[gnu::always_inline]] inline bool TTaxFileReader::keyMatches(QByteArrayView key, QByteArrayView upperKey,
                                                              std::uint64_t& spelling)
{
    Q_ASSERT(upperKey.size() <= 8);
    // An empty key has to leave here, because the mask below would shift by 64 bits, which is
    // undefined.
    if (key.size() != upperKey.size() || key.isEmpty())
        return false;
    // The line's padding lets the key be read as a word.
    std::uint64_t word;
    std::memcpy(&word, key.data(), sizeof word);
    // Clears the bytes after the key. Five bytes shift by 24 and keep the low 40 bits, which on a
    // little-endian machine are the key's own characters.
    word &= ~std::uint64_t(0) >> (64 - 8 * key.size());
    return word == spelling || newSpellingMatches(key, upperKey, word, spelling);
}

// Upper-cases the key and compares it in full. The word is remembered only on a match, so a
// different key of the same length takes this path each time it comes.
bool TTaxFileReader::newSpellingMatches(QByteArrayView key, QByteArrayView upperKey, std::uint64_t word,
                                        std::uint64_t& spelling)
{
    copyInto(m_upper, key);
    m_upper = text::upperCp1251(std::move(m_upper));
    if (QByteArrayView(m_upper) != upperKey)
        return false;
    spelling = word;
    return true;
}

// Unknown keys are skipped, and a key that comes twice leaves its last value. If the file ends
// before the terminator, the fields read so far are still returned and m_end records the cut.
TVetlanFile TTaxFileReader::readHeader()
{
    const TKeys& k = keys();
    TVetlanFile header;
    header.FileName = m_fileName;
    while (readLine()) {
        if (m_line.isTerminator())
            return header;
        if (m_line.Key.isEmpty())
            continue;
        const QByteArray key = text::upperCp1251(m_line.Key.toByteArray());
        QString* field = nullptr;
        if (key == k.idFile)
            field = &header.IdFile;
        else if (key == k.infoType)
            field = &header.InfoType;
        else if (key == k.recipient)
            field = &header.RecipientId;
        else if (key == k.senderName)
            field = &header.SenderName;
        else if (key == k.senderPhone)
            field = &header.SenderPhone;
        else if (key == k.senderJobTitle)
            field = &header.SenderJobTitle;
        else if (key == k.senderFio)
            field = &header.SenderFio;
        else if (key == k.formatVersion)
            field = &header.FormatVersion;
        else if (key == k.programVersion)
            field = &header.ProgramVersion;
        if (field) {
            *field = text::fromCp1251(m_line.Value);
        } else if (key == k.documentCount) {
            // An empty value fails too, and so does a number outside 32 bits.
            if (!parseInt32(m_line.Value, header.DocumentCount))
                throw ETaxFileError(ETaxFileError::Kind::BadDocumentCount, m_fileName, m_lineNumber,
                                    QStringLiteral("Файл %1, строка %2: значение КОЛДОК \"%3\" не является "
                                                   "целым числом")
                                        .arg(m_fileName)
                                        .arg(m_lineNumber)
                                        .arg(text::fromCp1251(m_line.Value)));
        }
    }
    m_end = TTaxFileEnd::HeaderCutShort;
    return header;
}

bool TTaxFileReader::nextDocument(TTaxDocument& document)
{
    const TKeys& k = keys();
    // Ends the previous document first, so that a refill during the search does not save its id.
    m_inDocument = false;
    while (readLine()) {
        if (!keyMatches(m_line.Key, k.idDoc, m_idDocSpelling))
            continue;
        copyInto(document.Id, m_line.Value);
        document.LineNumber = m_lineNumber;
        // Set before the next readLine, which may refill the buffer: refill then finds the view
        // still valid and copies it. Without a refill no copy is made.
        m_documentIdView = m_line.Value;
        m_documentIdCopied = false;
        m_inDocument = true;
        // A file that ends right after the ИДДОК line still yields the document, with an empty
        // date.
        if (readLine()) {
            document.HasDateLine = keyMatches(m_line.Key, k.dateDoc, m_dateDocSpelling);
            copyInto(document.Date, m_line.Value);
        } else {
            document.HasDateLine = false;
            document.Date.clear();
        }
        return true;
    }
    return false;
}

QString TTaxFileReader::endMessage() const
{
    const QString name = QFileInfo(m_fileName).fileName();
    switch (m_end) {
    case TTaxFileEnd::Complete:
        break;
    case TTaxFileEnd::HeaderCutShort:
        return QStringLiteral("Неожиданный конец файла \"%1\": заголовок не закрыт строкой \"@@@\".")
            .arg(name);
    case TTaxFileEnd::DocumentCutShort:
        // Once refill has copied the id, the view no longer points at it, so the flag decides
        // which of the two is read.
        return QStringLiteral("Неожиданный конец файла \"%1\": документ ИДДОК=%2 не закрыт строкой \"@@@\".")
            .arg(name,
                 text::fromCp1251(m_documentIdCopied ? QByteArrayView(m_documentId) : m_documentIdView));
    }
    return QString();
}

qint64 TTaxFileReader::countLines(const QString& path, qsizetype blockSize)
{
    return scan(path, blockSize, false).Lines;
}

TTaxFileReader::TScan TTaxFileReader::scanFile(const QString& path, qsizetype blockSize)
{
    return scan(path, blockSize, true);
}

// Counts line feeds block by block through the same masks the reader uses, with the CRC on
// request; without it Crc comes out as 0.
TTaxFileReader::TScan TTaxFileReader::scan(const QString& path, qsizetype blockSize, bool withCrc)
{
    std::unique_ptr<QIODevice> file = openFile(path);
    // Rounds down to a multiple of 64, with 64 as the least: 100 gives 64 and 1000 gives 960.
    blockSize = qMax<qsizetype>(blockSize, 64) & ~qsizetype(63);
    std::unique_ptr<char[]> buffer(new char[std::size_t(blockSize + 64)]);
    std::unique_ptr<std::uint64_t[]> masks(new std::uint64_t[std::size_t(maskWordsOf(blockSize))]);
    const TNewlineMasks newlineMasks = NewlineMasksOf(UsedVectorUnit());
    TScan result;
    quint32 crc = 0xFFFFFFFFu;
    // Starting from a line feed makes an empty file count 0 lines. "a\nb" has one line feed and
    // ends with 'b', so the step after the loop makes it 2.
    char last = '\n';
    for (;;) {
        const qint64 n = file->read(buffer.get(), blockSize);
        if (n < 0)
            throwReadFailed(path, *file);
        if (n == 0)
            break;
        if (withCrc)
            crc = UpdateCRC32(crc, buffer.get(), n);
        // A short read leaves bytes of the previous block behind it, whose line feeds would be
        // counted again.
        std::memset(buffer.get() + n, 0, 64);
        const qsizetype words = maskWordsOf(n);
        newlineMasks(buffer.get(), words, masks.get());
        result.Lines += CountMaskBits(masks.get(), words);
        last = buffer[n - 1];
    }
    if (last != '\n')
        ++result.Lines;
    result.Crc = crc ^ 0xFFFFFFFFu;
    return result;
}

// The checks run from the most specific to the least: byte order marks come before the NUL test,
// so a marked UTF-16 file is named as such and not reported for its zero bytes.
QString TTaxFileReader::textFault(const QString& path)
{
    // The header is a few hundred bytes; a block this size holds it whole.
    constexpr qint64 kHeaderBlock = 64 * 1024;
    std::unique_ptr<QIODevice> file = openFile(path);
    QByteArray head(kHeaderBlock, Qt::Uninitialized);
    const qint64 n = file->read(head.data(), kHeaderBlock);
    if (n < 0)
        throwReadFailed(path, *file);
    head.truncate(qsizetype(n));
    const QString name = QFileInfo(path).fileName();
    const QString notCp1251 = QStringLiteral("Файл \"%1\" не является текстовым файлом ФНС в кодировке Windows-1251: ").arg(name);
    if (head.isEmpty())
        return QStringLiteral("Файл \"%1\" пуст.").arg(name);
    if (head.startsWith("\xEF\xBB\xBF"))
        return notCp1251 + QStringLiteral("он записан в кодировке UTF-8.");
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return notCp1251 + QStringLiteral("он записан в кодировке UTF-16.");
    // The header: up to its "@@@" line, or the whole block.
    qsizetype end = head.size();
    for (qsizetype from = 0; from < head.size();) {
        qsizetype lf = head.indexOf('\n', from);
        if (lf < 0)
            lf = head.size();
        if (head.mid(from, lf - from).trimmed() == "@@@") {
            end = lf;
            break;
        }
        from = lf + 1;
    }
    // The documents are cut off, so the tests below judge the header alone.
    head.truncate(end);
    if (head.contains('\0'))
        return notCp1251 + QStringLiteral("в его заголовке есть нулевые байты.");
    // Only the first line end is judged. A line feed at index 0 is tested separately because no
    // byte stands before it. This is stricter than readLine, which accepts a bare LF.
    const qsizetype lf = head.indexOf('\n');
    if ((lf < 0 && head.contains('\r')) || lf == 0 || (lf > 0 && head[lf - 1] != '\r'))
        return notCp1251 + QStringLiteral("его строки не оканчиваются символами CR LF.");
    // Cyrillic in Windows-1251 is almost never valid UTF-8: a header that is, with letters beyond ASCII,
    // was saved in UTF-8.
    const bool beyondAscii = std::any_of(head.cbegin(), head.cend(), [](char c) { return (c & 0x80) != 0; });
    // Plain ASCII is valid UTF-8 as well and proves nothing, so it is not decoded.
    if (beyondAscii) {
        // Stateless makes an incomplete sequence at the end an error. decode works lazily: the
        // conversion to QString runs it, and hasError means nothing before that.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)utf8.decode(head).operator QString();
        if (!utf8.hasError())
            return notCp1251 + QStringLiteral("он записан в кодировке UTF-8.");
    }
    return {};
}

QString TTaxFileReader::documentCountMessage(const QString& fileName, std::int64_t declared, std::int64_t read)
{
    // The chained arg calls fill %1, %2 and %3 in turn, so read goes in before declared, the
    // reverse of the parameter order.
    return QStringLiteral("В файле \"%1\" прочитано документов: %2, а в заголовке указано КОЛДОК: %3.")
        .arg(QFileInfo(fileName).fileName())
        .arg(read)
        .arg(declared);
}
