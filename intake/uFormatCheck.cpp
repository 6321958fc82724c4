/*
 * Checks the tax-service files the user picked and tells which codes the books lack and which
 * payment lines do not parse. A run loads the books, then takes the files one by one: each is read
 * document by document, the lines of a document are gathered into groups, and each group is judged
 * into the shared findings. The outcome of a file is then written to the table of known files.
 * Progress, findings and the answers already got for ОКАТО codes live in the object for one run
 * and are reset when the next begins. The host's idle calls are where a cancel can arrive, so the
 * cancel flag is read again after them.
 */
#include "intake/uFormatCheck.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uResource.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"
#include "intake/uTaxRules.h"
#include "platform/fb/DataSet.h"
#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A lone separator is kept, so a root folder does not become an empty text; "/in//" gives "/in".
QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

// The search is linear, which suits the short lists of codes a group leaves. The value is copied
// because the callers pass views of the current line or of a buffer on their stack, which are gone
// by the time the group is evaluated.
void addOnce(std::vector<QByteArray>& set, QByteArrayView value)
{
    if (std::find(set.begin(), set.end(), value) == set.end())
        set.emplace_back(value.toByteArray());
}

} // namespace

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Only the two "to all" answers are remembered. A single No is stored as Yes, which means "nothing
// remembered": after No for the first file the function returns false, and the second file is
// asked about again. After NoToAll it returns false for the rest of the run without calling `ask`.
bool RepeatWanted(TRepeatAnswer& memory, const std::function<TRepeatAnswer()>& ask)
{
    TRepeatAnswer answer = memory;
    if (memory != TRepeatAnswer::NoToAll && memory != TRepeatAnswer::YesToAll)
        answer = ask();
    memory = answer == TRepeatAnswer::No ? TRepeatAnswer::Yes : answer;
    return answer == TRepeatAnswer::Yes || answer == TRepeatAnswer::YesToAll;
}

// The flag is taken by reference because it changes while this loop runs, inside the host's idle
// call or inside `checkPath`; a copy would never show the cancel. True means that every path was
// handed over, not that every file passed.
bool CheckEachFile(const QStringList& paths, ICheckHost& host, const bool& cancelled,
                   const std::function<void(const QString&, TRepeatAnswer&)>& checkPath)
{
    TRepeatAnswer memory = TRepeatAnswer::Yes; // none remembered
    for (const QString& path : paths) {
        host.idle();
        if (cancelled)
            return false;
        checkPath(path, memory);
        if (cancelled)
            return false;
    }
    return true;
}

// A file whose header cannot be read adds nothing and is only logged, so the total stays usable
// for the progress display; the file's own check reports the error later.
std::int64_t GetAllFilesRecordCount(const QStringList& paths)
{
    std::int64_t total = 0;
    for (const QString& path : paths) {
        try {
            TTaxFileReader reader(path);
            total += reader.readHeader().DocumentCount;
        } catch (const std::exception& e) {
            WriteLog(QStringLiteral("Во время выполнения GetAllFilesRecordCount произошла ошибка: ") +
                     ErrorMessage(e));
        }
    }
    return total;
}

// Other users return at once, and a failed statement is only logged: the statistics are an aid to
// speed, and the check goes on without them.
void UpdateOkatoIndexStatisticsAsSysdba(TDbContext& ctx)
{
    if (ctx.fibdbVetlan.userName().toUpper() != QStringLiteral("SYSDBA"))
        return;
    try {
        ExecNamedQueryOnce(ctx, QStringLiteral("UpdateOkatoIndexStatistics"), {});
    } catch (const std::exception& e) {
        WriteLog(ErrorMessage(e));
    }
}

bool TCheckFindings::isEmpty() const
{
    return UnknownOkato.isEmpty() && UnknownOktmo.isEmpty() && UnknownOkved.isEmpty() && UnknownKbk.isEmpty() &&
           UnknownCategories.isEmpty() && UnknownStatuses.isEmpty() && BadMoney.empty();
}

// What one group of a document leaves to report: gathered until the next ОКАТО or ОКТМО line after an
// ОКАТО, or the document's end. Codes are looked up as their lines come; only the ones the books lack, and
// the ОКАТО codes not yet asked of the database, are kept, each once in the order met, so that a clean
// document keeps nothing.
struct TFormatCheck::TGroup
{
    std::vector<QByteArray> Kbk, Statuses, Okato, Oktmo;
    // Set by the group's first ОКАТО line; from then on the next ОКАТО or ОКТМО line starts a new
    // group.
    bool HasOkato = false;
    // CategoryKnown means something only when HasCategory is set; a group with no category line is
    // judged in `evaluate` as category "0".
    bool HasCategory = false, CategoryKnown = false;
    QByteArray Category; // when unknown
    std::vector<std::pair<QByteArray, QByteArray>> BadMoney; // code, value as the file has it

    void clear()
    {
        Kbk.clear();
        Statuses.clear();
        Okato.clear();
        Oktmo.clear();
        HasOkato = HasCategory = CategoryKnown = false;
        Category.clear();
        BadMoney.clear();
    }
};

TFormatCheck::TFormatCheck(TDbContext& ctx, ICheckHost& host, IOktmoRecoding& recoding)
    : m_ctx(ctx), m_host(host), m_recoding(recoding)
{
}

TFormatCheck::~TFormatCheck() = default;

// Starts from a clean state, so one object can run many times. The order matters: the totals come
// before the first file moves the progress, the books before the indexes built from them, and the
// ОКАТО lookup before any document asks for a code.
void TFormatCheck::run(const QStringList& paths)
{
    m_findings = {};
    m_progress = {};
    m_passed = m_failed = m_skipped = 0;
    m_cancelled = false;
    m_idFiles.clear();
    // The seen sets go together with the findings: a code left in one of them would be missing
    // from the new run's report.
    for (QSet<QByteArray>* seen : {&m_seenOkato, &m_seenOktmo, &m_seenKbk, &m_seenCategory, &m_seenStatus})
        seen->clear();

    for (const QString& path : paths)
        m_progress.TotalSize += QFileInfo(path).size();
    m_progress.TotalDocCount = GetAllFilesRecordCount(paths);
    m_host.stage(QStringLiteral("Загрузка справочников..."));
    m_host.idle();
    m_books = TBookMaps();
    LoadBookMaps(m_ctx, m_books);
    indexBooks();
    // The run's prepared lookups go with it: none is left to hold the book's tables between runs.
    m_okatoCache.emplace(m_ctx);
    // The guard drops the lookup on every way out: the normal end, a cancel, and an exception.
    const auto release = qScopeGuard([this] { m_okatoCache.reset(); });
    // The answers hold for one run only, since the database may change before the next.
    m_okatoAnswers.clear();

    // A cancelled run ends here without the log line, as its payment count would cover only part
    // of the files.
    if (!CheckEachFile(
            paths, m_host, m_cancelled, [this](const QString& path, TRepeatAnswer& memory) { checkPath(path, memory); }))
        return;
    WriteLog(QStringLiteral("Количество платежей в отконтролированных данных: ") +
             QString::number(m_progress.PaymentCount));
}

// Takes one file through the whole check: the repeat question, the reading, and the record of its
// outcome. An exception ends only this file: it is logged, shown and counted as failed, and the
// loop goes on to the next. When `checkFile` throws, `registerOutcome` is not reached, so a row
// already known for the file stays untouched.
void TFormatCheck::checkPath(const QString& path, TRepeatAnswer& memory)
{
    const QString name = QFileInfo(path).fileName();
    try {
        const QString crc = CRC32Text(FileCRC32(path));
        const QString knownId = FindLoadedFileId(m_ctx, path, crc);
        if (!knownId.isEmpty()) {
            m_host.stage(QStringLiteral("Файл ") + Quoted(name) + QStringLiteral("..."));
            if (!RepeatWanted(memory, [&] {
                    return m_host.askRepeat(QStringLiteral("Файл ") + Quoted(QDir::toNativeSeparators(path)) +
                                            QStringLiteral(" уже успешно проходил контроль формата. Желаете "
                                                           "повторить контроль?"));
                })) {
                // TotalSize was summed over all paths before the run; without this the processed
                // bytes could not reach the total once a file is skipped.
                m_progress.TotalSize -= QFileInfo(path).size();
                ++m_skipped;
                // A skipped file still holds its ИДФАЙЛ against a copy of it under another name.
                TTaxFileReader reader(path);
                m_idFiles.insert(reader.readHeader().IdFile, name);
                return;
            }
        }
        m_host.stage(QStringLiteral("Обновление статистики индексов..."));
        m_host.idle();
        UpdateOkatoIndexStatisticsAsSysdba(m_ctx);

        // Kept so that a file that breaks halfway still counts with its full size. With 1000 bytes
        // done before it and a size of 500, the progress stands at 1500 wherever the reading
        // stopped.
        const std::int64_t bytesBefore = m_progress.ProcessedBytes;
        m_progress.FileLineCount = TTaxFileReader::countLines(path);
        m_progress.FileLinesRead = 0;
        TTaxFileReader reader(path);
        bool passed = false;
        try {
            passed = checkFile(path, reader, crc);
        } catch (...) {
            m_progress.ProcessedBytes = bytesBefore + QFileInfo(path).size();
            throw;
        }
        // Must stand before the outcome is registered: a cancelled `checkFile` returns what it had
        // found so far, and a true from it would enter a half-read file as passed.
        if (m_cancelled)
            return; // the file stays as it was
        registerOutcome(path, crc, knownId, passed);
        if (passed)
            ++m_passed;
        else
            ++m_failed;
    } catch (const std::exception& e) {
        const QString message = ErrorMessage(e);
        WriteLog(message);
        ++m_failed;
        m_host.fileFailed(QStringLiteral("Во время проверки файла произошла ошибка:") + kCrLf + message + kCrLf +
                          kCrLf + QStringLiteral("Данный файл не прошел контроль."));
    }
}

// Returns the refusal text, or an empty string when the ИДФАЙЛ is free. It looks first among the
// files of this run, then in the database. The same ИДФАЙЛ under the same file name is accepted
// within the run, and a file without an ИДФАЙЛ is not compared at all.
QString TFormatCheck::repeatedIdFile(const QString& path, const QString& crc, const QString& idFile)
{
    const QString name = QFileInfo(path).fileName();
    if (idFile.isEmpty())
        return {};
    const auto earlier = m_idFiles.constFind(idFile);
    if (earlier != m_idFiles.constEnd() && *earlier != name)
        return QStringLiteral("Файл ") + Quoted(name) + QStringLiteral(" имеет тот же ИДФАЙЛ ") + Quoted(idFile) +
               QStringLiteral(", что и файл ") + Quoted(*earlier) +
               QStringLiteral(": это один и тот же файл под разными именами.");
    // Claimed before the database is asked, so a later copy under another name is refused even
    // when this file itself turns out to be loaded already.
    m_idFiles.insert(idFile, name);
    fb::DataSet ds;
    OpenNamedDataSet(m_ctx, ds, QStringLiteral("GetLoadedFileByIdent"), {idFile, name, crc});
    // An inactive data set is taken as a missing query file and must be told apart from an empty
    // result, which would let the file through.
    if (!ds.isActive())
        throw EVetlan(QStringLiteral("Не найден файл GetLoadedFileByIdent_s.sql"));
    if (!ds.isEmpty())
        return QStringLiteral("Файл с ИДФАЙЛ ") + Quoted(idFile) +
               QStringLiteral(" уже загружен в базу данных под именем ") + Quoted(ds.value(QStringLiteral("NAME")).toString()) +
               QStringLiteral(".");
    return {};
}

// Faults come out in two ways. Those that make the file unreadable as a whole are thrown; a
// missing date, wrong codes or a wrong document count give false, and the caller then registers
// the outcome. Bad codes do not stop the reading, so one pass collects the findings of all
// documents.
bool TFormatCheck::checkFile(const QString& path, TTaxFileReader& reader, const QString& crc)
{
    const QString name = QFileInfo(path).fileName();
    const std::int64_t bytesBefore = m_progress.ProcessedBytes;
    m_host.stage(QStringLiteral("Файл ") + Quoted(name) + QStringLiteral("..."));
    m_progress.FileDocNo = 0;
    // A text the reader cannot read would pass with no document read: it fails for what it is.
    const QString textFault = TTaxFileReader::textFault(path);
    if (!textFault.isEmpty())
        throw EVetlan(textFault);
    const TVetlanFile header = reader.readHeader();
    m_progress.FileDocCount = header.DocumentCount;
    // Asked here and again after the last document, because the document loop ends in the same way
    // for a complete file and for a broken one; only the reader's end state tells them apart.
    if (reader.end() != TTaxFileEnd::Complete)
        throw EVetlan(reader.endMessage());
    const QString repeated = repeatedIdFile(path, crc, header.IdFile);
    if (!repeated.isEmpty())
        throw EVetlan(repeated);

    bool passed = true;
    TTaxDocument document;
    while (reader.nextDocument(document)) {
        ++m_progress.FileDocNo;
        m_progress.FileLinesRead = reader.lineNumber();
        // The position counts from the start of this file, so the bytes of the earlier files are
        // added.
        m_progress.ProcessedBytes = bytesBefore + reader.position();
        if (m_progress.FileDocNo % 8 == 0)
            m_host.idle();
        // The rest of the file is not read, so its full size is booked at once to keep the
        // progress in step.
        if (!document.HasDateLine) {
            m_progress.ProcessedBytes = bytesBefore + QFileInfo(path).size();
            m_host.fileFailed(QStringLiteral("Отсутствует дата документа '") + text::fromCp1251(document.Id) +
                              QStringLiteral("' в файле '") + name + QStringLiteral("'. Файл будет пропущен!"));
            return false;
        }
        // The call stands in the condition, not behind `passed &&`, so that documents after a bad
        // one are still checked.
        if (!checkDocument(path, reader, document))
            passed = false;
        if (m_cancelled)
            return passed;
    }
    m_progress.FileLinesRead = reader.lineNumber();
    m_progress.ProcessedBytes = bytesBefore + reader.position();
    if (reader.end() != TTaxFileEnd::Complete)
        throw EVetlan(reader.endMessage());
    // Adds the count the header declares, not the count read: TotalDocCount was summed from the
    // same headers, and the two must agree.
    m_progress.DocsProcessed += m_progress.FileDocCount;
    // The load reads the documents the check read: a file where they are not all there fails.
    if (m_progress.FileDocNo != header.DocumentCount) {
        m_host.fileFailed(TTaxFileReader::documentCountMessage(path, header.DocumentCount, m_progress.FileDocNo));
        passed = false;
    }
    return passed;
}

// Copies the codes of three books into indexes for the lookups made line by line. The stored 0 is
// a filler: the lookups only ask whether the result is negative. The ОКТМО book has no index and
// is searched in its own map.
void TFormatCheck::indexBooks()
{
    for (auto [index, book] : {std::pair{&m_kbkIndex, TBook::Kbk}, std::pair{&m_categoryIndex, TBook::Category},
                               std::pair{&m_statusIndex, TBook::Status}}) {
        *index = TCodeIndex();
        const QHash<QByteArray, QString>& map = m_books.map(book);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            index->insert(it.key(), 0);
    }
}

// Reads the attribute lines of the reader's current document and evaluates each group as it
// closes. For the lines ОКАТО, КБК, ОКТМО, КБК the ОКТМО line closes the first group, and the
// document's end closes the second. Before any ОКАТО, repeated ОКТМО lines stay in one group.
bool TFormatCheck::checkDocument(const QString& path, TTaxFileReader& reader, const TTaxDocument& document)
{
    TGroup group;
    bool passed = true;
    const QHash<QByteArray, QString>& oktmoBook = m_books.map(TBook::Oktmo);
    while (reader.nextAttribute()) {
        const TTaxLine& line = reader.line();
        const QByteArrayView key = line.Key, value = line.Value;
        // The class lookup gets a bare pointer with no length, so keys of another length must be
        // turned away first.
        if (key.size() != 5)
            continue;
        const int codeClass = TaxCodeClassOf(key.data());
        // Money lines are most of a file: they come first.
        if (codeClass >= 0) {
            // Counted before the amount is parsed, so the logged number of payments includes the
            // bad ones.
            ++m_progress.PaymentCount;
            if (!ParseTaxAmountPadded(value))
                group.BadMoney.emplace_back(key.toByteArray(), value.toByteArray());
            continue;
        }
        if ((codeClass == tax_code::Okato || codeClass == tax_code::Oktmo) && group.HasOkato) {
            // `evaluate` stands on the left of && so that it runs even when an earlier group has
            // failed; the other way round its findings would be lost.
            passed = evaluate(path, document, group) && passed;
            group.clear();
            if (m_cancelled)
                return passed;
        }
        switch (codeClass) {
        case tax_code::Okved: // no matter of this check: the load files an unknown one under "0"
        case tax_code::Skipped: // the debtor codes
            break;
        case tax_code::Category: {
            // An empty value counts as code "0", as it does for the status below. A second
            // category line in the same group replaces the first.
            const QByteArrayView code = value.isEmpty() ? QByteArrayView("0") : value;
            group.HasCategory = true;
            group.CategoryKnown = m_categoryIndex.findPadded(code) >= 0;
            group.Category = group.CategoryKnown ? QByteArray() : code.toByteArray();
            break;
        }
        case tax_code::Kbk: {
            // The buffer and the heap array are declared ahead of the view because the code with
            // its zeroed part may lie in either of them; they must live until `addOnce` has copied
            // it.
            char buffer[TTaxFileReader::kPadding];
            QByteArray heap;
            const QByteArrayView code = ZeroKbkDetailPadded(value, buffer, heap);
            if (m_kbkIndex.findPadded(code) < 0)
                addOnce(group.Kbk, code);
            break;
        }
        case tax_code::Okato:
            group.HasOkato = true;
            // Only a code already answered as known is left out. One answered as unknown is
            // gathered again, because each document that holds it must fail.
            if (!okatoKnownSoFar(value))
                addOnce(group.Okato, value);
            break;
        case tax_code::Oktmo: {
            char buffer[kOktmoKeyLength];
            QByteArrayView code(buffer, OktmoKey(value, buffer));
            const QByteArray recoded = m_recoding.newCode(code);
            if (!recoded.isEmpty()) {
                // Must come before the next line: `code` is a view of `buffer`, which the new
                // code's key then overwrites, and the count belongs to the old code.
                m_recoding.count(code);
                code = QByteArrayView(buffer, OktmoKey(recoded, buffer));
            }
            // The raw-data array wraps the stack buffer without copying it, which is enough for a
            // lookup that ends with this statement.
            if (!oktmoBook.contains(QByteArray::fromRawData(code.data(), code.size())))
                addOnce(group.Oktmo, code);
            break;
        }
        case tax_code::Status: {
            const QByteArrayView code = value.isEmpty() ? QByteArrayView("0") : value;
            if (m_statusIndex.findPadded(code) < 0)
                addOnce(group.Statuses, code);
            break;
        }
        default: // no indicator: a bad payment
            group.BadMoney.emplace_back(key.toByteArray(), value.toByteArray());
            break;
        }
    }
    // The last group has no line to close it. This also runs for a document without any
    // attributes, which then needs category "0" in the book.
    passed = evaluate(path, document, group) && passed;
    return passed;
}

// Reports each code once per run, however many files hold it. The callers set `passed` to false
// themselves: one unknown КБК in three files gives one finding and an ErrorCount of 1, yet all
// three files fail.
void TFormatCheck::addUnknown(QStringList& list, QSet<QByteArray>& seen, const QByteArray& code)
{
    if (seen.contains(code))
        return;
    seen.insert(code);
    list << text::fromCp1251(code);
    ++m_progress.ErrorCount;
}

// Never asks the database: false means either unknown or not asked yet, and `knownOkato` settles
// which when the group is evaluated.
bool TFormatCheck::okatoKnownSoFar(QByteArrayView code) const
{
    const auto answer = m_okatoAnswers.constFind(QByteArray::fromRawData(code.data(), code.size()));
    return answer != m_okatoAnswers.constEnd() && *answer;
}

// Both answers are remembered, so a code costs one database lookup per run, even when it is
// unknown. Needs the lookup cache that `run` sets up.
bool TFormatCheck::knownOkato(const QByteArray& code)
{
    const auto answer = m_okatoAnswers.constFind(code);
    if (answer != m_okatoAnswers.constEnd())
        return *answer;
    const bool known = !GetBudgetRecipientByOkato(*m_okatoCache, text::fromCp1251(code)).isEmpty();
    m_okatoAnswers.insert(code, known);
    return known;
}

// Turns a gathered group into findings and returns false if any of them fails the file. It leaves
// the group as it is; the caller clears it before gathering the next.
bool TFormatCheck::evaluate(const QString& path, const TTaxDocument& document, TGroup& group)
{
    bool passed = true;
    m_host.idle();
    for (const QByteArray& code : group.Okato) {
        if (!knownOkato(code)) {
            passed = false;
            addUnknown(m_findings.UnknownOkato, m_seenOkato, code);
        }
    }
    for (const QByteArray& code : group.Oktmo) {
        // With a default replacement set, an ОКТМО the book lacks is no fault and the file can
        // still pass.
        if (!m_recoding.defaultReplacement().isEmpty()) {
            m_recoding.count(code); // replaced at the load; the log names it
            continue;
        }
        passed = false;
        addUnknown(m_findings.UnknownOktmo, m_seenOktmo, code);
    }
    for (const QByteArray& code : group.Kbk) {
        passed = false;
        addUnknown(m_findings.UnknownKbk, m_seenKbk, code);
    }
    // A group without a category line is of category "0".
    if (!(group.HasCategory ? group.CategoryKnown : m_categoryIndex.find("0") >= 0)) {
        passed = false;
        addUnknown(m_findings.UnknownCategories, m_seenCategory,
                   group.HasCategory ? group.Category : QByteArrayLiteral("0"));
    }
    for (const QByteArray& code : group.Statuses) {
        passed = false;
        addUnknown(m_findings.UnknownStatuses, m_seenStatus, code);
    }
    // Unlike the codes, bad payments are not merged: each line is a finding of its own, with its
    // file and document, and raises ErrorCount by one.
    for (const auto& [code, value] : group.BadMoney) {
        m_findings.BadMoney.push_back({path, text::fromCp1251(document.Id), text::fromCp1251(document.Date),
                                       text::fromCp1251(code), text::fromCp1251(value)});
        ++m_progress.ErrorCount;
        passed = false;
    }
    return passed;
}

// The outcome and the known ID choose the action. Passed and new: a row is inserted. Passed and
// known: the row takes the present name, folder and checksum. Failed and known: the row is
// deleted, unless the file is linked to a load. Failed and new: nothing is written.
void TFormatCheck::registerOutcome(const QString& path, const QString& crc, const QString& knownId, bool passed)
{
    const QString name = QFileInfo(path).fileName();
    const QString folder = withoutTrailingSeparator(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    if (passed && knownId.isEmpty()) {
        ExecNamedQueryOnce(m_ctx, QStringLiteral("InsertFile"), {fb::Value(), name, folder, crc});
    } else if (passed) {
        ExecNamedQueryOnce(m_ctx, QStringLiteral("UpdateCheckedFile"), {name, folder, crc, knownId});
    } else if (!knownId.isEmpty()) {
        // A loaded file keeps its link: the load it went into stays as it was.
        if (!FindLoadedFileResource(m_ctx, path, crc).isEmpty())
            m_host.fileFailed(QStringLiteral("Файл ") + Quoted(name) +
                              QStringLiteral(" уже загружен в базу данных и не прошел контроль повторно: "
                                             "загруженные данные не изменены."));
        else
            ExecNamedQueryOnce(m_ctx, QStringLiteral("DeleteFile"), {knownId});
    }
}

// Skipped files are in neither number: 3 passed and 2 failed give "2 из 5", however many were
// skipped.
QString TFormatCheck::summaryText(int passed, int failed)
{
    if (failed == 0)
        return QStringLiteral("Ошибок в файлах не обнаружено!");
    return QStringLiteral("Файлов не прошли контроль: %1 из %2.").arg(failed).arg(passed + failed);
}

QStringList TFormatCheck::findingLines(const TCheckFindings& f)
{
    QStringList lines;
    const auto add = [&lines](const QString& what, const QStringList& codes) {
        for (const QString& code : codes)
            lines << what + QStringLiteral(": ") + (code.isEmpty() ? QStringLiteral("(пустой код)") : code);
    };
    add(QStringLiteral("Неизвестный ОКАТО"), f.UnknownOkato);
    add(QStringLiteral("Неизвестный ОКТМО"), f.UnknownOktmo);
    add(QStringLiteral("Неизвестный ОКВЭД"), f.UnknownOkved);
    add(QStringLiteral("Неизвестный КБК"), f.UnknownKbk);
    add(QStringLiteral("Неизвестная категория налогоплательщика"), f.UnknownCategories);
    add(QStringLiteral("Неизвестный статус налогоплательщика"), f.UnknownStatuses);
    // All four texts go into a single `arg` call, which replaces the markers in one pass; with
    // chained calls a "%4" inside a file's own value would be taken for a marker.
    for (const TBadMoney& m : f.BadMoney)
        lines << QStringLiteral("Неправильный платеж: файл \"%1\", ИДДОК %2, атрибут %3, значение \"%4\"")
                     .arg(QFileInfo(m.File).fileName(), m.IdDoc, m.Code, m.Value);
    return lines;
}
