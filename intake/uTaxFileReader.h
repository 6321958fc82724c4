#pragma once

#include "intake/uResource.h"
#include "intake/uTaxRules.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>

class QIODevice;

// One line of a tax file. The views point into the reader's buffer: they hold until its next read.
struct TTaxLine
{
    QByteArrayView Text;  // without its line end
    QByteArrayView Key;   // the text before the first ":", trimmed; empty without ":"
    QByteArrayView Value; // the text after the first ":", trimmed; the whole trimmed line without ":"
    bool HasColon = false;

    // The line that ends the header and every document.
    bool isTerminator() const
    {
        return !HasColon && Value.size() == 3 && Value[0] == '@' && Value[1] == '@' && Value[2] == '@';
    }
};

// The opening of a document: its "ИДДОК" line and the line after it, which should be the date.
// The loaders take that line as the date without looking at it; the checks report a document whose
// HasDateLine is false. Either way the line is spent.
struct TTaxDocument
{
    QByteArray Id;            // the ИДДОК value, Windows-1251
    QByteArray Date;          // the value of the line after it
    bool HasDateLine = false; // that line's key is ДАТАДОК
    qint64 LineNumber = 0;    // of the ИДДОК line, from 1
};

enum class TTaxFileEnd
{
    Complete,
    HeaderCutShort,  // the file ended before the header's "@@@"
    DocumentCutShort // the file ended inside a document
};

// Reads a tax-service file forward in large blocks, never holding more of it than its longest line.
// Lines end with CR LF or a bare LF; a last line without one is still a line. Keys are compared
// upper-cased with the Cyrillic letters; "@@@" is recognised on the trimmed line.
//
// Three levels serve the callers: lines (the debtor load reads nothing else), the header, and
// documents with their attribute lines. Every loop ends at the end of the file; end() then tells
// whether the header or a document was cut short.
class TTaxFileReader
{
public:
    static constexpr qsizetype kDefaultBlockSize = qsizetype(1) << 20;
    // Bytes readable in memory past the end of every line the reader gives (its buffer's padding):
    // short values are parsed a word at a time.
    static constexpr qsizetype kPadding = 64;

    // Throws ETaxFileError when the file cannot be opened.
    explicit TTaxFileReader(const QString& path, qsizetype blockSize = kDefaultBlockSize);
    // Reads an open device (a test's buffer); fileName names it in messages.
    TTaxFileReader(std::unique_ptr<QIODevice> device, const QString& fileName,
                   qsizetype blockSize = kDefaultBlockSize);
    ~TTaxFileReader();
    TTaxFileReader(const TTaxFileReader&) = delete;
    TTaxFileReader& operator=(const TTaxFileReader&) = delete;

    const QString& fileName() const { return m_fileName; }

    // The next line; false at the end of the file. Throws ETaxFileError when reading fails. Defined, with
    // nextAttribute, in uTaxFastPaths.h, which their callers include: the line loop stays inline there.
    bool readLine();
    const TTaxLine& line() const { return m_line; }
    // The number of the current line, from 1.
    qint64 lineNumber() const { return m_lineNumber; }
    // Bytes of the file consumed up to the end of the current line.
    qint64 position() const { return m_discarded + m_begin; }

    // Reads the lines up to the first "@@@". Throws ETaxFileError when КОЛДОК is no integer.
    TVetlanFile readHeader();
    // Passes over lines up to the next "ИДДОК" line and reads the line after it; false at the end of the
    // file.
    bool nextDocument(TTaxDocument& document);
    // The next attribute line of the current document into line(); false at its "@@@" or at the end of
    // the file.
    bool nextAttribute();
    // Hands every attribute line of the current document to handle(const TTaxLine&, bool digitKey), as
    // nextAttribute would give them, digitKey telling a key of five digits; the fast loop of the loads.
    // The handler must not use the reader. Defined in uTaxFastPaths.h.
    template <typename F> void readAttributes(F&& handle);

    TTaxFileEnd end() const { return m_end; }
    // The user's message for a file that was cut short; empty when it was not.
    QString endMessage() const;

    // Why the file is no tax-service text the reader can read, judged by its header: an empty file, a
    // UTF-8 or UTF-16 text, NUL bytes, line ends other than CR LF. Empty when it is none of these. Throws
    // ETaxFileError when it cannot be read.
    static QString textFault(const QString& path);
    // The message for a file whose documents are not as many as its КОЛДОК says.
    static QString documentCountMessage(const QString& fileName, std::int64_t declared, std::int64_t read);

    // Whether a key equals an upper-case Windows-1251 key once upper-cased.
    static bool keyIs(QByteArrayView key, QByteArrayView upperKey);
    // The number of lines of a file, counted as the reader splits them. Throws ETaxFileError.
    static qint64 countLines(const QString& path, qsizetype blockSize = kDefaultBlockSize);
    // The lines and the CRC-32 of a file in one reading of it, for a load that needs both before it reads
    // the file's documents. Throws ETaxFileError.
    struct TScan
    {
        qint64 Lines = 0;
        quint32 Crc = 0;
    };
    static TScan scanFile(const QString& path, qsizetype blockSize = kDefaultBlockSize);

private:
    static TScan scan(const QString& path, qsizetype blockSize, bool withCrc);
    // The next line when the buffer holds no line end past m_begin: reads on, or takes the file's last
    // bytes as its last line.
    bool readAcross();
    void refill();
    void setLine(const char* begin, const char* end);
    // True for the common line of a key of five digits, a colon and a value, nothing to trim.
    static bool splitLine(const char* begin, const char* end, TTaxLine& line);
    // keyIs without an allocation per call, for the keys that come with every document (ИДДОК, ДАТАДОК;
    // eight bytes at most). A file keeps one spelling of a key, so the last spelling that matched, kept as
    // a word, is compared first.
    bool keyMatches(QByteArrayView key, QByteArrayView upperKey, std::uint64_t& spelling);
    bool newSpellingMatches(QByteArrayView key, QByteArrayView upperKey, std::uint64_t word,
                            std::uint64_t& spelling);

    std::unique_ptr<QIODevice> m_device;
    QString m_fileName;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_capacity = 0;
    qsizetype m_begin = 0; // first byte not yet consumed
    qsizetype m_filled = 0;
    qint64 m_discarded = 0; // bytes moved out of the buffer
    // The line ends of the buffer, a bit per byte, for m_maskWords words of 64 bytes and a zero word
    // after them.
    std::unique_ptr<std::uint64_t[]> m_masks;
    qsizetype m_maskWords = 0;
    void (*m_newlineMasks)(const char*, qsizetype, std::uint64_t*);
    bool m_eof = false;

    QByteArray m_upper;                                       // reused by keyMatches
    std::uint64_t m_idDocSpelling = 0, m_dateDocSpelling = 0; // none matched yet: no key is zeros
    TTaxLine m_line;
    qint64 m_lineNumber = 0;
    bool m_inDocument = false;
    // The ИДДОК value of the current document, for endMessage: a view into the buffer until a refill
    // is about to move the buffer, which copies it.
    QByteArrayView m_documentIdView;
    QByteArray m_documentId;
    bool m_documentIdCopied = false;
    TTaxFileEnd m_end = TTaxFileEnd::Complete;
};
