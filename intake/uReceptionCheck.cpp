/*
 * Checks tax-service files one at a time and gathers what the protocol, the error files and the
 * closing question are made of. run() clears the last run's results, loads the ОКВЭД book and
 * hands the paths to checkPath, which turns an exception into a failed file with its own protocol
 * row. CheckTaxFile streams the documents and splits their five-character codes between the money
 * check and attribute(). A TDocument carries the values of one document, so that addError can head
 * its entry in the file's ErrorLines at the first error. writeErrorFiles and summaryQuestion read
 * what a run leaves and so come after it.
 */
#include "intake/uReceptionCheck.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"
#include "intake/uTaxRules.h"
#include "platform/fb/DataSet.h"
#include "platform/text/Cp1251.h"
#include "platform/text/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The protocol's texts: a line each.
const QChar kLineBreak = QLatin1Char('\n');
const QString kTerminator = QStringLiteral("@@@");

// Keeps the target's buffer: a document's values are set once per document.
void setBytes(QByteArray& target, QByteArrayView source)
{
    target.resize(source.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!source.isEmpty())
        std::memcpy(target.data(), source.data(), std::size_t(source.size()));
}

// The protocol's texts as Windows-1251 bytes: a month may warn of every third document, and the text of a
// file grows as bytes until its row takes it.
struct TTexts
{
    QByteArray missingDate = text::toCp1251(u": (ОШИБКА) Отсутствует атрибут ДатаДок.\n");
    QByteArray badMoney = text::toCp1251(u": Ошибка в денежном выражении ");
    QByteArray unknown = text::toCp1251(u": Неизвестный атрибут ");
    QByteArray okved = text::toCp1251(u": (Предупреждение) Некорректный код ОКВЭД");
    QByteArray okvedForm = text::toCp1251(u": ");
    QByteArray okvedAbsent = text::toCp1251(u" (отсутствует в справочнике): ");
    QByteArray okvedEnd = text::toCp1251(u". При загрузке код будет заменен на нулевой (0) код ОКВЭД.\n");
};

// The texts are converted to Windows-1251 once, on the first call, and shared by all later ones.
const TTexts& texts()
{
    static const TTexts t;
    return t;
}

QString headLine(const char* key, const QByteArray& value)
{
    return QString::fromLatin1(key) + QLatin1Char(':') + text::fromCp1251(value);
}

} // namespace

// The values of the current document read so far, and where its errors go.
struct TReceptionCheck::TDocument
{
    // Keeps a reference into the TVetlanFile being read: that object must stay in place until its
    // last document is done.
    explicit TDocument(QStringList& errorLines) : ErrorLines(errorLines) {}

    void start(const TTaxDocument& opening)
    {
        setBytes(IdBytes, opening.Id);
        // Without a date line the date is blanked, so that the previous document's date does not
        // stay in the reused buffer.
        setBytes(DateBytes, opening.HasDateLine ? QByteArrayView(opening.Date) : QByteArrayView());
        // Kept as bytes with their buffers: only a document with something to say needs them as text.
        for (QByteArray* value : {&Okved, &Status, &Category, &Kbk, &Okato, &Oktmo})
            value->resize(0);
        // With InError back to false, the first error of the next document writes a head of its
        // own.
        HasOkato = HasOktmo = InError = false;
    }
    QString id() const { return text::fromCp1251(IdBytes); }
    QString date() const { return text::fromCp1251(DateBytes); }

    QStringList& ErrorLines;
    QByteArray IdBytes, DateBytes;
    QByteArray Okved, Status, Category, Kbk, Okato, Oktmo;
    bool HasOkato = false, HasOktmo = false;
    bool InError = false; // its head is written
};

TReceptionCheck::TReceptionCheck(TDbContext& ctx, ICheckHost& host) : m_ctx(ctx), m_host(host) {}

// Every result is reset first, so one object can serve several runs; a cancel() given before the
// run is lost with them. The book is loaded outside the per-file catch of checkPath, so an
// exception from it reaches the caller.
void TReceptionCheck::run(const QStringList& paths)
{
    m_progress = {};
    m_rows.clear();
    m_badMoney.clear();
    m_files.clear();
    m_failed.clear();
    m_okvedIds.clear();
    m_cancelled = false;

    m_progress.TotalDocCount = GetAllFilesRecordCount(paths);
    m_host.stage(QStringLiteral("Загрузка справочников..."));
    LoadOkvedDictionary();
    m_host.idle();

    if (!CheckEachFile(
            paths, m_host, m_cancelled, [this](const QString& path, TRepeatAnswer& memory) { checkPath(path, memory); }))
        return;
    WriteLog(QStringLiteral("Количество платежей в принятых данных: ") +
             QString::number(m_progress.PaymentCount));
}

void TReceptionCheck::LoadOkvedDictionary()
{
    fb::DataSet data;
    OpenNamedDataSet(m_ctx, data, QStringLiteral("NhiOKVED"), {});
    if (!data.isActive())
        throw EVetlan(QStringLiteral("Не найден файл NhiOKVED_s.sql"));
    const int code = data.fieldIndex(QStringLiteral("CODE"));
    if (code < 0)
        throw EVetlan(QStringLiteral("Нет поля CODE в NhiOKVED"));
    // The dots are dropped here and again in checkOkved, so both sides compare in one form: a book
    // code "01.11" is kept as "0111".
    for (int row = 0; row < data.totalRowCount(); ++row)
        m_okvedIds.insert(text::toCp1251(data.rowValue(row, code).toString().remove(QLatin1Char('.'))));
}

// Ends in one of three ways: a finished check adds a protocol row and an entry in m_files; an
// exception adds a row and an entry in m_failed; a repeat the user declines, or a check that is
// cancelled, adds nothing to any of them.
void TReceptionCheck::checkPath(const QString& path, TRepeatAnswer& memory)
{
    const QFileInfo info(path);
    m_current = {};
    m_errors.clear();
    m_current.FileName = info.fileName();
    m_current.FileInfo = QStringLiteral("Дата: ") +
                         info.lastModified().toString(QStringLiteral("dd.MM.yyyy")) + kLineBreak +
                         QStringLiteral("Размер: ") + QString::number(info.size());
    // The checksum, the lookup of an earlier load and the index statistics are inside the try as
    // well, so an exception from them fails this file and not the run.
    try {
        m_current.Crc = CRC32Text(FileCRC32(path));
        if (!FindLoadedFileId(m_ctx, path, m_current.Crc).isEmpty()) {
            m_host.stage(QStringLiteral("Файл ") + Quoted(m_current.FileName) + QStringLiteral("..."));
            if (!RepeatWanted(memory, [&] {
                    return m_host.askRepeat(QStringLiteral("Файл ") + Quoted(QDir::toNativeSeparators(path)) +
                                            QStringLiteral(" уже успешно проходил контроль формата. Желаете "
                                                           "повторить прием?"));
                }))
                return;
        }
        m_host.stage(QStringLiteral("Обновление статистики индексов..."));
        m_host.idle();
        UpdateOkatoIndexStatisticsAsSysdba(m_ctx);
        CheckTaxFile(path);
    } catch (const std::exception& e) {
        const QString message = ErrorMessage(e);
        WriteLog(message);
        m_failed.push_back({path, message});
        // The protocol names the file with what it failed of.
        m_current.Errors = text::fromCp1251(m_errors) + message + kLineBreak +
                           QStringLiteral("Данный файл не прошел контроль.") + kLineBreak;
        // m_current holds whatever was read before the failure: the header's fields if it got that
        // far, while AddedCount is still 0. No error file follows, since m_files takes a file only
        // after its last document.
        m_rows.push_back(m_current);
        m_host.fileFailed(QStringLiteral("Во время проверки файла произошла ошибка:") + kCrLf + message +
                          kCrLf + kCrLf + QStringLiteral("Данный файл не прошел контроль."));
    }
}

void TReceptionCheck::CheckTaxFile(const QString& path)
{
    m_host.stage(QStringLiteral("Файл ") + Quoted(m_current.FileName) + QStringLiteral("..."));
    m_progress.FileDocNo = 0;
    m_progress.FileDocCount = 0;
    TTaxFileReader reader(path);
    TVetlanFile file = reader.readHeader();
    // The full path is kept because writeErrorFiles derives the target folder from it; the
    // protocol row has the bare name.
    file.FileName = path;
    // The row is filled before the end check below, so that a file cut short still shows its
    // header's values in the protocol.
    m_current.FileId = file.IdFile;
    m_current.ReceiverId = file.RecipientId;
    m_current.Sender = file.SenderName;
    m_current.DocCount = file.DocumentCount;
    m_progress.FileDocCount = file.DocumentCount;
    if (reader.end() != TTaxFileEnd::Complete)
        throw EVetlan(reader.endMessage());

    std::int64_t added = 0;
    TDocument document(file.ErrorLines);
    TTaxDocument opening;
    while (reader.nextDocument(opening)) {
        ++m_progress.FileDocNo;
        document.start(opening);
        bool ended = false;
        // An absent date raises ErrorCount but leaves InError alone: by itself it neither takes
        // the document out of the added ones nor puts it into the error file.
        if (!opening.HasDateLine) {
            m_errors.append(document.IdBytes).append(texts().missingDate);
            ++m_progress.ErrorCount;
            // The line spent in place of the date may be the document's own end.
            ended = reader.line().isTerminator();
        }
        // After a terminator there are no attributes left to read; reading on would take lines of
        // the next document for this one's.
        if (!ended)
            reader.readAttributes([&](const TTaxLine& line, bool digitKey) {
                // TaxCodeClassOf gets a bare pointer without a length, so a key of another size
                // must be turned away first. Such lines are passed over without an error.
                if (!digitKey && line.Key.size() != 5)
                    return;
                const int codeClass =
                    digitKey ? TaxCodeClassOfDigits(line.Key.data()) : TaxCodeClassOf(line.Key.data());
                // Money lines are most of a file: they come first.
                if (codeClass >= 0) {
                    // Counts bad values too. The parsed amount itself is dropped, as the check
                    // needs to know just whether the value parses; the parser relies on the
                    // padding behind the reader's line.
                    ++m_progress.PaymentCount;
                    if (!ParseTaxAmountPadded(line.Value))
                        badMoney(document, path, line);
                    return;
                }
                attribute(document, line, codeClass);
            });
        // Comes before the document is counted, so one cut off in the middle fails the whole file
        // and is never among the added.
        if (reader.end() != TTaxFileEnd::Complete)
            throw EVetlan(reader.endMessage());
        if (!document.InError)
            ++added;
        if (m_cancelled)
            return;
        // The host gets its turn after every eighth document. A cancel() given during document 8's
        // turn is seen after document 9; if 8 was the last, the file is finished as usual. The
        // flag is a plain bool, so cancel() belongs on this thread.
        if (m_progress.FileDocNo % 8 == 0)
            m_host.idle();
    }
    m_progress.DocsProcessed += m_progress.FileDocCount;
    m_current.Errors = text::fromCp1251(m_errors);
    m_current.AddedCount = added;
    m_rows.push_back(m_current);
    // Moved out last, because document refers to the ErrorLines of this object throughout the
    // loop.
    m_files.push_back(std::move(file));
}

// One bad value goes to three places: the list of bad money, the protocol text and, through
// addError, the file's error lines. The list takes converted copies, not views of the line.
void TReceptionCheck::badMoney(TDocument& document, const QString& path, const TTaxLine& line)
{
    m_badMoney.push_back(
        {path, document.id(), document.date(), text::fromCp1251(line.Key), text::fromCp1251(line.Value)});
    m_errors.append(document.IdBytes).append(texts().badMoney).append(line.Value).append(".\n");
    addError(document, true, line.Key, line.Value);
}

// Status, category, КБК, ОКАТО and ОКТМО are stored unchecked, for the head that addError may
// write. A repeated code overwrites the earlier value, and one read after the head is written no
// longer gets into it. A code of no known class is an error.
void TReceptionCheck::attribute(TDocument& document, const TTaxLine& line, int codeClass)
{
    switch (codeClass) {
    case tax_code::Okved:
        checkOkved(document, line.Value);
        break;
    case tax_code::Status:
        setBytes(document.Status, line.Value);
        break;
    case tax_code::Category:
        setBytes(document.Category, line.Value);
        break;
    case tax_code::Kbk:
        setBytes(document.Kbk, line.Value);
        break;
    case tax_code::Okato:
        setBytes(document.Okato, line.Value);
        document.HasOkato = true;
        break;
    case tax_code::Oktmo:
        setBytes(document.Oktmo, line.Value);
        document.HasOktmo = true;
        break;
    case tax_code::Skipped:
        break;
    default:
        m_errors.append(document.IdBytes).append(texts().unknown).append(line.Key).append(".\n");
        addError(document, false, line.Key, line.Value);
        break;
    }
}

// Gives warnings only: neither ErrorCount nor InError changes, so a document with nothing but a
// wrong ОКВЭД still counts as added. An empty value is taken as "0". A code that OkvedUndetermined
// picks out is warned of without a lookup.
void TReceptionCheck::checkOkved(TDocument& document, QByteArrayView value)
{
    setBytes(document.Okved, value.isEmpty() ? QByteArrayView("0") : value);
    const QByteArray& code = document.Okved;
    const auto warn = [&](const QByteArray& what) {
        m_errors.append(document.IdBytes)
            .append(texts().okved)
            .append(what)
            .append(code)
            .append(texts().okvedEnd);
    };
    if (OkvedUndetermined(code)) {
        warn(texts().okvedForm);
        return;
    }
    // The book's codes are kept without their dots.
    char buffer[TTaxFileReader::kPadding];
    QByteArray heap;
    // Usual codes fit the stack buffer and longer ones go to the heap; dropping dots can only
    // shorten the code, so neither overflows.
    char* key = buffer;
    if (code.size() > qsizetype(sizeof buffer)) {
        heap.resize(code.size());
        key = heap.data();
    }
    qsizetype n = 0;
    for (char c : code)
        if (c != '.')
            key[n++] = c;
    // fromRawData wraps the key without copying it, which is enough for a lookup that ends before
    // the buffer does.
    if (!m_okvedIds.contains(QByteArray::fromRawData(key, n)))
        warn(texts().okvedAbsent);
}

// Each call counts one error and adds one line; the first in a document also writes the head with
// the values read so far. That first error, money or attribute, fixes the order of the head's
// lines for the whole document.
void TReceptionCheck::addError(TDocument& d, bool money, QByteArrayView key, QByteArrayView value)
{
    ++m_progress.ErrorCount;
    if (!d.InError) {
        d.InError = true;
        // The list must not be empty here, as constLast needs an element; writeErrorFiles likewise
        // takes a list of one line as one without errors.
        QStringList& lines = d.ErrorLines;
        // Between two documents in error, never after the last: "===" follows it.
        if (lines.constLast() != kTerminator)
            lines << kTerminator;
        lines << QStringLiteral("ИДДОК:") + d.id() << QStringLiteral("ДАТАДОК:") + d.date()
              << headLine("10100", d.Okved);
        if (money) {
            lines << headLine("10200", d.Status) << headLine("10300", d.Category) << headLine("20300", d.Kbk);
            if (d.HasOkato)
                lines << headLine("20100", d.Okato);
            if (d.HasOktmo)
                lines << headLine("20200", d.Oktmo);
        } else {
            // Unlike the money form, this one writes a 20200 line whenever there was no ОКАТО,
            // even with an empty value, and leaves ОКТМО out when there was one.
            lines << headLine("10300", d.Category) << headLine("20300", d.Kbk);
            if (d.HasOkato)
                lines << headLine("20100", d.Okato);
            else
                lines << headLine("20200", d.Oktmo);
            lines << headLine("10200", d.Status);
        }
    }
    QByteArray line = key.toByteArray() + ':' + value.toByteArray();
    // Turns decimal commas into points, so "30110:12,5" is written as "30110:12.5"; it acts on the
    // whole line, whichever kind of error it is.
    line.replace(',', '.');
    d.ErrorLines << text::fromCp1251(line);
}

std::optional<std::int64_t> TReceptionCheck::remainingMs(std::int64_t elapsedMs, const TCheckProgress& p)
{
    const std::int64_t done = p.FileDocNo + p.DocsProcessed;
    if (p.TotalDocCount <= 0 || p.FileDocNo <= 0 || p.FileDocNo >= p.TotalDocCount || done <= 512)
        return std::nullopt;
    // Scales the time spent to all documents: 10000 ms for 1000 of 4000 gives a total of 40000 and
    // 30000 left. More than 512 are done by now, so the divisor is not zero.
    const auto total = std::int64_t(std::llround(double(elapsedMs) * double(p.TotalDocCount) / double(done)));
    if (total < 0)
        return std::nullopt;
    // If more documents were done than counted at the start, the estimate falls below the time
    // already spent; 0 is given then.
    return std::max<std::int64_t>(0, total - elapsedMs);
}

// The header is rebuilt from the source file's fields, so КолДок is the count of the source and
// not of the documents in error. "===" closes the file, and its line too ends with CRLF.
QByteArray TReceptionCheck::errorFileBytes(const TVetlanFile& file)
{
    QStringList lines{
        QStringLiteral("ИдФайл:") + file.IdFile,
        QStringLiteral("ТипИнф:") + file.InfoType,
        QStringLiteral("ИдПол:") + file.RecipientId,
        QStringLiteral("НаимОтпр:") + file.SenderName,
        QStringLiteral("ТелОтпр:") + file.SenderPhone,
        QStringLiteral("ДолжнОтпр:") + file.SenderJobTitle,
        QStringLiteral("ФИООтпр:") + file.SenderFio,
        QStringLiteral("ВерсПрог:") + file.ProgramVersion,
        QStringLiteral("КолДок:") + QString::number(file.DocumentCount),
    };
    lines << file.ErrorLines << QStringLiteral("===");
    return text::toCp1251(lines.join(kCrLf) + kCrLf);
}

QString TReceptionCheck::errorFilePath(const QString& sourcePath)
{
    const QFileInfo source(sourcePath);
    return source.dir().filePath(QStringLiteral("Error Files/") + source.fileName());
}

// A file that cannot be written adds its message and the loop goes on with the next. Only files
// checked to their end are in m_files.
QStringList TReceptionCheck::writeErrorFiles() const
{
    QStringList failures;
    for (const TVetlanFile& file : m_files) {
        if (file.ErrorLines.size() <= 1)
            continue;
        const QString path = errorFilePath(file.FileName);
        const QString folder = QFileInfo(path).absolutePath();
        QString reason;
        // An empty reason stands for success below, so a failed save that gave none gets a general
        // text; otherwise the failure would go unreported.
        if (!QDir().mkpath(folder))
            reason = QStringLiteral("не удалось создать папку ") + Quoted(QDir::toNativeSeparators(folder));
        else if (!text::saveWholeFile(path, errorFileBytes(file), &reason) && reason.isEmpty())
            reason = QStringLiteral("ошибка записи");
        if (!reason.isEmpty())
            failures << QStringLiteral("Не удалось записать файл ошибок ") +
                            Quoted(QDir::toNativeSeparators(path)) + QStringLiteral(": ") + reason;
    }
    return failures;
}

// Counted errors take precedence over failed files in the opening text, but the failed files are
// named in either case.
QString TReceptionCheck::summaryQuestion() const
{
    QStringList lines;
    if (m_progress.ErrorCount > 0) {
        lines << QStringLiteral(
                     "Прием файлов завершен, обнаружены ошибки. Файлы с ошибочными реквизитами и денежными ")
              << QStringLiteral(
                     "величинами сохранены в папке \"Error Files\". При загрузке ошибочные реквизиты "
                     "будут пропущены.");
    } else if (!m_failed.empty()) {
        lines << QStringLiteral("Прием файлов завершен, обнаружены ошибки.");
    } else {
        lines << QStringLiteral("Критичных ошибок в файлах не обнаружено!")
              << QStringLiteral("Однако возможно наличие некритичных ошибок.")
              << QStringLiteral(
                     "Примечание: при приеме файлов производится только контроль корректности денежных "
                     "величин и правильности атрибутов, а также проверка по справочнику ОКВЭД.")
              << QStringLiteral("Для проверки соответствия принимаемых данных другим текущим справочникам "
                                "используется \"Проверка файлов ФНС\".");
    }
    if (!m_failed.empty()) {
        QStringList names;
        for (const TFailedFile& f : m_failed)
            names << Quoted(QFileInfo(f.Path).fileName());
        // A failed file has a row too, so the second number covers both outcomes: three files
        // finished and one failed give "1 из 4". The names are joined on after arg(), so a "%1" in
        // a file name is not replaced.
        lines << QStringLiteral("Не прошли контроль файлы (%1 из %2): ")
                         .arg(m_failed.size())
                         .arg(m_rows.size()) +
                     names.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    lines << QString() << QStringLiteral("Открыть протокол приема?");
    return lines.join(kCrLf);
}
