/*
 * Loads a month's debtors of one kind, legal entities or persons, from TAX files into the
 * database, or deletes them. TDebtorAssembler gathers coded lines into records, ResolveDebtorRow
 * looks up their КБК, ОКТМО and ОКВЭД IDs, and TDebtorLoad keeps good records in memory and puts
 * faulty ones in a work table. Rows go to the main table when no record had an error, in one
 * transaction. TDebtorKindInfo holds what differs between the kinds, so the code is shared. Load
 * and deletion both take the load lock, and a successful one is followed by a database backup and
 * restore.
 */
#include "intake/uDebtors.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uOktmoRecoding.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"
#include "intake/uTaxRules.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Statement.h"
#include "platform/fb/Transaction.h"
#include "platform/text/Cp1251.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {

const QString kMessage = QStringLiteral("Сообщение");
constexpr std::int64_t kProgressStep = 10000, kEventsStep = 500;

// The numbers are places in Codes, counted from 0: Kbk 3 is 60700, Oktmo 4 is 60800, Okved 5 is
// 60900, Completing 1 is 60500 and KbkBound 6 is 70000. A code inserted into the list shifts them,
// and the list's order is also that of the insert's parameters.
TDebtorKindInfo legalKind()
{
    TDebtorKindInfo k;
    k.KindText = QStringLiteral("Юридические лица и ИП");
    k.Codes = {"60400", "60500", "60600", "60700", "60800", "60900", "70000"};
    k.Kbk = 3;
    k.Oktmo = 4;
    k.Okved = 5;
    k.Completing = 1;
    k.KbkBound = 6;
    k.MainTable = QStringLiteral("DEB_URF_TBL");
    k.WorkTable = QStringLiteral("DEB_URF_TMP_TBL");
    k.InsertMain = QStringLiteral("Insert_DEB_URF_2");
    k.InsertWork = QStringLiteral("Insert_DEB_URF_TMP_2");
    k.DeleteWork = QStringLiteral("DeleteDEB_URF_TMP");
    k.DeleteMain = QStringLiteral("DeleteDEB_URF");
    k.Protocol = QStringLiteral("ControlProtocol_Errors_DEB_URF");
    k.Choice = QStringLiteral("DebtorResources_URF");
    return k;
}

TDebtorKindInfo individualKind()
{
    TDebtorKindInfo k;
    k.KindText = QStringLiteral("Физические лица");
    k.Codes = {"50500", "50700", "50800", "50900", "60000", "60100", "60200", "60300"};
    k.Kbk = 2;
    k.Oktmo = 3;
    // Persons have no ОКВЭД: -1 equals no place in Codes, and code that would use the field as an
    // index tests it first.
    k.Okved = -1;
    k.Completing = 1;
    k.KbkBound = 4;
    k.MainTable = QStringLiteral("DEB_FIF_TBL");
    k.WorkTable = QStringLiteral("DEB_FIF_TMP_TBL");
    k.InsertMain = QStringLiteral("Insert_DEB_FIF_2");
    k.InsertWork = QStringLiteral("Insert_DEB_FIF_TMP_2");
    k.DeleteWork = QStringLiteral("DeleteDEB_FIF_TMP");
    k.DeleteMain = QStringLiteral("DeleteDEB_FIF");
    k.Protocol = QStringLiteral("ControlProtocol_Errors_DEB_FIF");
    k.Choice = QStringLiteral("DebtorResources_FIF");
    return k;
}

} // namespace

// Built once and kept for the whole run, so a caller may hold the reference, as TDebtorLoad does.
const TDebtorKindInfo& DebtorKindInfo(TDebtorKind kind)
{
    static const TDebtorKindInfo legal = legalKind(), individual = individualKind();
    return kind == TDebtorKind::Legal ? legal : individual;
}

QByteArray DebtorKbk(QByteArrayView value)
{
    // Only a whole code has a detail to drop: a shorter one is looked up as it came.
    return value.size() == 20 ? ZeroKbkDetail(value) : value.toByteArray();
}

// Gives the spelling in which the ОКТМО book is searched: 45301000 becomes 45 301 000. A key of
// another length comes back unsplit, and the lookup decides about it.
QByteArray DebtorOktmo(QByteArrayView value, IOktmoRecoding& recoding)
{
    QByteArray key = OktmoKey(value);
    if (const QByteArray recoded = recoding.newCode(key); !recoded.isEmpty()) {
        // Counts the code as it came, so this must precede the replacement of key. The new code is
        // not itself looked up for a further recoding.
        recoding.count(key);
        key = OktmoKey(recoded);
    }
    if (key.size() != kOktmoKeyLength)
        return key;
    return key.left(2) + ' ' + key.mid(2, 3) + ' ' + key.mid(5, 3);
}

// An undetermined code becomes 0, the entry ResolveDebtorRow also falls back on.
QByteArray DebtorOkved(QByteArrayView value)
{
    return OkvedUndetermined(value) ? QByteArray("0") : value.toByteArray();
}

TDebtorAssembler::TDebtorAssembler(const TDebtorKindInfo& kind, IOktmoRecoding& recoding, TResolve resolve)
    : m_kind(kind), m_recoding(recoding), m_resolve(std::move(resolve))
{
}

// Gives the place of the key in Codes, or -1 for a line the kind does not use, which line() then
// skips.
int TDebtorAssembler::codeIndex(QByteArrayView key) const
{
    if (key.size() != 5)
        return -1;
    for (int i = 0; i < int(m_kind.Codes.size()); ++i)
        if (key == QByteArrayView(m_kind.Codes[std::size_t(i)]))
            return i;
    return -1;
}

// Value and flag go together: Set is what tells an empty value from an absent one.
void TDebtorAssembler::clear(int index)
{
    m_record.Values[std::size_t(index)].clear();
    m_record.Set[std::size_t(index)] = false;
}

void TDebtorAssembler::resolve()
{
    m_resolve(m_record);
}

// Adds one line to m_record and hands the record to m_resolve when it ends: at a terminator, or at
// a code it already has. For legal entities, 60500, 60700 with K1, 70000 with S1, 60700 with K2,
// 70000 with S2 and a terminator give two records, one with K1 and S1 and one with K2 and S2, both
// with the same 60500.
void TDebtorAssembler::line(const TTaxLine& line)
{
    if (line.isTerminator()) {
        // A terminator before the Completing code ends nothing: the values gathered so far stay,
        // and later lines add to them.
        if (m_record.Set[std::size_t(m_kind.Completing)]) {
            resolve();
            m_record = {};
        }
        return;
    }
    const int index = codeIndex(line.Key);
    if (index < 0)
        return;
    // Codes are converted here, before they enter the record, so the book lookup and the work
    // table both get the converted value.
    QByteArray value;
    if (index == m_kind.Kbk)
        value = DebtorKbk(line.Value);
    else if (index == m_kind.Oktmo)
        value = DebtorOktmo(line.Value, m_recoding);
    else if (index == m_kind.Okved)
        value = DebtorOkved(line.Value);
    else
        value = line.Value.toByteArray();
    // The record so far must be resolved before it is changed. A repeated КБК drops just the КБК
    // and the KbkBound value, and the rest carries over to the next record; any other repeated
    // code starts an empty one.
    if (m_record.Set[std::size_t(index)]) {
        resolve();
        if (index == m_kind.Kbk) {
            clear(m_kind.Kbk);
            clear(m_kind.KbkBound);
        } else {
            m_record = {};
        }
    }
    m_record.Values[std::size_t(index)] = value;
    m_record.Set[std::size_t(index)] = true;
}

// A file may end without a terminator after its last record; this hands that record over. After a
// terminator the Completing code is unset, so no record is resolved twice.
void TDebtorAssembler::endOfFile()
{
    if (m_record.Set[std::size_t(m_kind.Completing)]) {
        resolve();
        m_record = {};
    }
}

// The first ID of a code wins, so the order of the query's rows decides between duplicates. Upper
// case on both sides makes the lookup ignore case.
void TCodeIdList::add(QByteArrayView code, const QString& id)
{
    const QByteArray key = text::upperCp1251(code.toByteArray());
    if (!m_ids.contains(key))
        m_ids.insert(key, id);
}

// An unknown code gives an empty string, which ResolveDebtorRow reads as not found.
QString TCodeIdList::idOf(QByteArrayView code) const
{
    return m_ids.value(text::upperCp1251(code.toByteArray()));
}

void LoadCodeIdList(TDbContext& ctx, const QString& query, const QString& codeField, const QString& idField,
                    TCodeIdList& list)
{
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, query, {});
    // A data set left closed is reported as an absent query file; going on would leave the book
    // empty and show up as failed lookups in the records instead.
    if (!ds.isActive())
        throw EVetlan(QStringLiteral("Не найден файл ") + query + QStringLiteral("_s.sql"));
    const int code = ds.fieldIndex(codeField), id = ds.fieldIndex(idField);
    // Codes are kept as cp1251 bytes, the encoding of the values from the TAX files, which are
    // looked up without conversion.
    for (int row = 0; row < ds.totalRowCount(); ++row)
        list.add(QByteArrayView(text::toCp1251(ds.rowValue(row, code).toString())), ds.rowValue(row, id).toString());
}

// Looks up the IDs of one record and counts the required ones it lacks: КБК and ОКТМО add one
// each, so a record has at most 2 errors, while a ОКВЭД that is not found is no error.
TDebtorResolution ResolveDebtorRow(const TDebtorKindInfo& kind, const TDebtorRecord& record,
                                   const TDebtorBooks& books, IOktmoRecoding& recoding)
{
    TDebtorResolution r;
    const auto value = [&record](int index) -> const QByteArray& { return record.Values[std::size_t(index)]; };
    const auto set = [&record](int index) { return record.Set[std::size_t(index)]; };
    if (set(kind.Kbk))
        r.KbkId = books.Kbk.idOf(value(kind.Kbk));
    if (r.KbkId.isEmpty())
        ++r.Errors;
    if (set(kind.Oktmo))
        r.OktmoId = books.Oktmo.idOf(value(kind.Oktmo));
    if (r.OktmoId.isEmpty()) {
        const QByteArray replacement = recoding.defaultReplacement();
        if (!replacement.isEmpty()) {
            // A default the book lacks must not pass for a territory: the record is in error then.
            r.OktmoId = books.Oktmo.idOf(DebtorOktmo(replacement, recoding));
            // The replaced code is counted just when the default gave an ID; a record without
            // ОКТМО is counted under an empty key.
            if (!r.OktmoId.isEmpty())
                recoding.count(set(kind.Oktmo) ? OktmoKey(value(kind.Oktmo)) : QByteArray());
        }
        if (r.OktmoId.isEmpty())
            ++r.Errors;
    }
    if (kind.Okved >= 0) {
        if (set(kind.Okved))
            r.OkvedId = books.Okved.idOf(value(kind.Okved));
        // Unset and unknown codes both fall back on the entry 0; if the book has none, the ID
        // stays empty and is stored as NULL.
        if (r.OkvedId.isEmpty())
            r.OkvedId = books.Okved.idOf("0");
    }
    return r;
}

QString TimedLine(const QString& text, const QDateTime& start)
{
    return ElapsedTimeText(QStringLiteral(":"), start) + QStringLiteral(": ") + text;
}

namespace {

// A code set to an empty value goes in as an empty string, not as NULL.
fb::Value textOrNull(const TDebtorRecord& record, int index)
{
    return record.Set[std::size_t(index)] ? fb::Value(text::fromCp1251(record.Values[std::size_t(index)]))
                                          : fb::Value();
}

fb::Value idOrNull(const QString& id)
{
    return id.isEmpty() ? fb::Value() : fb::Value(id);
}

// A record that passed the books: its values with the three IDs in their places.
struct TResolvedDebtor
{
    TDebtorRecord Record;
    TDebtorResolution Ids;
};

// The insert of one row, its parameters in the kind's order with the IDs in the places of their codes.
TParamValues rowValues(const TDebtorKindInfo& kind, const TDebtorRecord& record, const TDebtorResolution& ids,
                       const QString& resourceId, bool work)
{
    // The order must match the parameters of the insert queries. A main row has the codes, with
    // IDs in the places of the looked-up ones, then the resource: 8 values for legal entities, 9
    // for persons. A work row keeps the code texts and adds the IDs after the resource, so it
    // shows both the code and which lookup failed; that makes 11 values for either kind.
    TParamValues values;
    for (int i = 0; i < int(kind.Codes.size()); ++i) {
        if (!work && i == kind.Kbk)
            values.push_back(idOrNull(ids.KbkId));
        else if (!work && i == kind.Oktmo)
            values.push_back(idOrNull(ids.OktmoId));
        else if (!work && i == kind.Okved)
            values.push_back(idOrNull(ids.OkvedId));
        else
            values.push_back(textOrNull(record, i));
    }
    values.push_back(fb::Value(resourceId));
    if (work) {
        values.push_back(idOrNull(ids.KbkId));
        values.push_back(idOrNull(ids.OktmoId));
        if (kind.Okved >= 0)
            values.push_back(idOrNull(ids.OkvedId));
    }
    return values;
}

class TDebtorLoad
{
public:
    TDebtorLoad(TDbContext& ctx, IDebtorHost& host, TDebtorKind kind, IOktmoRecoding& recoding,
                const QDateTime& start)
        : m_ctx(ctx), m_host(host), m_kind(DebtorKindInfo(kind)), m_recoding(recoding), m_start(start)
    {
    }

    TDebtorLoadEnd run();

private:
    void both(const QString& text)
    {
        WriteLog(text);
        m_host.windowLine(text);
    }
    QString period() const { return QStringLiteral("%1.%2").arg(m_choice.Month).arg(m_choice.Year); }
    void readBooks();
    void emptyWorkTable();
    void checkFiles();
    void checkRecord(const TDebtorRecord& record);
    // True when the records may be stored.
    bool checkOutcome();
    void insert();
    void cleanUp();

    TDbContext& m_ctx;
    IDebtorHost& m_host;
    const TDebtorKindInfo& m_kind;
    IOktmoRecoding& m_recoding;
    QDateTime m_start;
    TPeriodFiles m_choice;
    TDebtorBooks m_books;
    // Good records wait here until all the files are checked, so memory grows with the month's
    // records; cleanUp frees them.
    std::vector<TResolvedDebtor> m_resolved;
    // m_errors counts IDs not found, m_workRows the records they belong to: a record without КБК
    // and ОКТМО adds 2 to the first and 1 to the second.
    std::int64_t m_checked = 0, m_errors = 0, m_workRows = 0;
    std::unique_ptr<fb::Transaction> m_insert; // the resource when new, and every row: one commit
    TNamedQueries m_queries{m_ctx}; // the work rows' insert, read and prepared once for the load
    TDebtorLoadEnd m_end;
};

// Goes from the choice of files to the cleanup. The returns before the try are a cancelled choice
// or a refusal already told to the user; a resource created in m_insert by then is rolled back
// when the load object goes.
TDebtorLoadEnd TDebtorLoad::run()
{
    WriteLog(QStringLiteral("Загрузка должников - ") + m_kind.KindText);
    if (!m_host.chooseFiles(m_choice))
        return m_end;
    // A revenue load running elsewhere keeps its resource, and no other load meets this one's rows.
    const std::unique_ptr<fb::Transaction> lock = TakeLoadLock(m_ctx);
    if (!lock) {
        ShowMessageBox(LoadRunningText(), kMessage);
        return m_end;
    }
    DeleteNonLoadedResources(m_ctx);
    m_insert = std::make_unique<fb::Transaction>(m_ctx.fibdbVetlan);
    StartLoadWriting(*m_insert);
    bool created = false;
    m_end.ResourceId = EnsurePeriodResource(m_ctx, m_choice, *m_insert, created);
    m_host.setCaption(QStringLiteral("Загрузка должников - %1 за период  %2").arg(m_kind.KindText, period()));
    // Refuses a month that already has debtors of this kind; those of the other kind, in another
    // main table, do not count.
    if (FindPeriodResource(m_ctx, m_kind.MainTable, m_choice.Year, m_choice.Month)) {
        ShowMessageBox(QStringLiteral("Должники - %1 за отчётный период  %2 уже загружены").arg(m_kind.KindText, period()),
                       kMessage);
        return m_end;
    }
    if (m_choice.Files.isEmpty()) {
        ShowMessageBox(QStringLiteral("В выбранной папке нет TAX-файлов"), kMessage);
        return m_end;
    }
    try {
        both(QStringLiteral("Читаем и загружаем TAX-файлы за период %1 из папки %2")
                 .arg(period(), QFileInfo(m_choice.Files.front()).absolutePath()));
        both(QStringLiteral("Количество файлов: %1").arg(m_choice.Files.size()));
        // The books and the emptied work table must come before checkFiles, which looks codes up
        // as it reads and stores faulty records at once.
        readBooks();
        emptyWorkTable();
        checkFiles();
        if (checkOutcome())
            insert();
    } catch (...) {
        m_insert.reset(); // rolls back: nothing of a failed load stays
        m_end.Loaded = false;
        m_end.Stored = 0;
        cleanUp();
        throw;
    }
    cleanUp();
    return m_end;
}

void TDebtorLoad::readBooks()
{
    WriteLog(QStringLiteral("Загружаем в память справочник КБК запросом NhiKBK"));
    m_host.windowLine(QStringLiteral("Загружаем в память справочник КБК"));
    LoadCodeIdList(m_ctx, QStringLiteral("NhiKBK"), QStringLiteral("CODE"), QStringLiteral("ID"), m_books.Kbk);
    WriteLog(QStringLiteral("Загружаем в память справочник ОКТMО запросом NhiOKTMO"));
    m_host.windowLine(QStringLiteral("Загружаем в память справочник ОКТMО"));
    LoadCodeIdList(m_ctx, QStringLiteral("NhiOKTMO"), QStringLiteral("OKTMO_CODE"), QStringLiteral("ID"),
                   m_books.Oktmo);
    if (m_kind.Okved >= 0) {
        WriteLog(QStringLiteral("Загружаем в память справочник ОКВЕД запросом NhiOKVED"));
        m_host.windowLine(QStringLiteral("Загружаем в память справочник ОКВЕД"));
        LoadCodeIdList(m_ctx, QStringLiteral("NhiOKVED"), QStringLiteral("CODE"), QStringLiteral("ID"),
                       m_books.Okved);
    }
}

// Rows left by an interrupted load would otherwise mix with the faulty records of this one.
void TDebtorLoad::emptyWorkTable()
{
    WriteLog(QStringLiteral("Удаляем  таблицу %1 запросом %2").arg(m_kind.WorkTable, m_kind.DeleteWork));
    m_host.windowLine(QStringLiteral("Удаляем временную таблицу"));
    ExecNamedQueryOnce(m_ctx, m_kind.DeleteWork, {});
}

// Called through the assembler for each finished record. One faulty record is enough for
// checkOutcome to refuse the month, yet the check goes on, so that the work table gathers them
// all.
void TDebtorLoad::checkRecord(const TDebtorRecord& record)
{
    const TDebtorResolution ids = ResolveDebtorRow(m_kind, record, m_books, m_recoding);
    ++m_checked;
    if (ids.Errors == 0) {
        m_resolved.push_back({record, ids});
        return;
    }
    m_errors += ids.Errors;
    m_queries.exec(m_kind.InsertWork, rowValues(m_kind, record, ids, m_end.ResourceId, true));
    ++m_workRows;
}

void TDebtorLoad::checkFiles()
{
    both(QStringLiteral("Будем показывать процесс проверки через 10000 зап."));
    both(QStringLiteral("Будем делать ProcessMessages через 500 зап."));
    // One assembler serves all the files; endOfFile hands over a file's last completed record
    // before the next file opens.
    TDebtorAssembler assembler(m_kind, m_recoding, [this](const TDebtorRecord& r) { checkRecord(r); });
    std::int64_t seen = 0;
    const int files = int(m_choice.Files.size());
    for (int i = 0; i < files; ++i) {
        TTaxFileReader reader(m_choice.Files[i]);
        while (reader.readLine()) {
            // The count stays the same over the several lines of a record, so without seen the
            // message for 10000 would be repeated at each of them.
            if (m_checked != seen) {
                seen = m_checked;
                if (seen % kProgressStep == 0) {
                    WriteLog(QStringLiteral("Проверено записей %1      Ошибок %2    Файл %3 из %4")
                                 .arg(seen)
                                 .arg(m_errors)
                                 .arg(i + 1)
                                 .arg(files));
                    m_host.windowLine(QStringLiteral("Проверено  записей %1      Ошибок %2     Файл %3 из %4")
                                          .arg(seen)
                                          .arg(m_errors)
                                          .arg(i + 1)
                                          .arg(files));
                }
                if (seen % kEventsStep == 0)
                    m_host.idle();
            }
            assembler.line(reader.line());
        }
        assembler.endOfFile();
    }
}

// Decides between three ends: no records at all and any error both refuse with a message box, and
// records without errors let insert run. The counts go into m_end in each case.
bool TDebtorLoad::checkOutcome()
{
    m_end.Checked = m_checked;
    m_end.Errors = m_errors;
    const QString kindText = m_kind.KindText;
    if (m_checked == 0) {
        const QString text = QStringLiteral("В выбранных файлах нет данных о должниках - ") + kindText;
        WriteLog(TimedLine(text, m_start));
        m_host.windowLine(text);
        ShowMessageBox(TimedLine(text, m_start), kMessage);
        return false;
    }
    WriteLog(QStringLiteral("Проверено записей: %1   Ошибок: %2").arg(m_checked).arg(m_errors));
    m_host.windowLine(QStringLiteral("Проверено записей: %1     Ошибок: %2").arg(m_checked).arg(m_errors));
    m_host.idle();
    if (m_errors == 0) {
        m_host.windowLine(QStringLiteral("Проверка завершена. Проверено записей: %1     Ошибок: 0").arg(m_checked));
        WriteLog(TimedLine(QStringLiteral("Проверка должников - %1 завершена. Проверено записей: %2 Ошибок: 0")
                               .arg(kindText)
                               .arg(m_checked),
                           m_start));
        return true;
    }
    both(QStringLiteral("Готовим отчёт об ошибках"));
    // The block below closes the data set before the protocol is shown.
    bool rows = false;
    {
        fb::DataSet protocol;
        OpenNamedDataSet(m_ctx, protocol, m_kind.Protocol, {});
        rows = protocol.isActive() && !protocol.isEmpty();
    }
    WriteLog(QStringLiteral("В таблице %1 обнаружены пустые KBK_ID или BUDGET_RECIPIENT_ID").arg(m_kind.WorkTable));
    WriteLog(QStringLiteral("Всего ошибок %1").arg(m_errors));
    WriteLog(TimedLine(QStringLiteral("Проверка должников - %1 завершена. Проверено записей: %2 Ошибок: %3")
                           .arg(kindText)
                           .arg(m_checked)
                           .arg(m_errors),
                       m_start));
    m_host.windowLine(
        QStringLiteral("Проверка завершена. Проверено записей: %1 Ошибок: %2").arg(m_checked).arg(m_errors));
    if (rows)
        m_host.showProtocol(m_kind);
    // Refused whether or not the protocol had anything to print: a silent refusal would pass for a load.
    WriteLog(QStringLiteral("Из-за ошибок данные не могут быть загружены"));
    ShowMessageBox(TimedLine(QStringLiteral("Проверено записей: %1. Из-за ошибок (%2) данные не могут быть загружены")
                                 .arg(m_checked)
                                 .arg(m_errors),
                             m_start),
                   kMessage);
    return false;
}

void TDebtorLoad::insert()
{
    both(QStringLiteral("Загружаем из памяти в БД"));
    both(QStringLiteral("Будем показывать процесс загрузки через 10000 зап."));
    both(QStringLiteral("Будем делать ProcessMessages через 500 зап."));
    const QString file = ResolvePathNoCase(m_ctx.queryDir() + m_kind.InsertMain + QStringLiteral("_q.sql"));
    const QString sql = ReadTextFile(file);
    if (sql.trimmed().isEmpty())
        throw EVetlan(QStringLiteral("Не найден файл ") + m_kind.InsertMain + QStringLiteral("_q.sql"));
    // One statement prepared once, one transaction for every row: the month's debtors all or none.
    fb::Statement statement(m_ctx.fibdbVetlan, *m_insert);
    statement.prepare(sql);
    // One parameter per code plus the resource ID: 8 for legal entities, 9 for persons. rowValues
    // gives exactly as many, so the loop below stays in range, and a query that does not fit is
    // refused before the first row.
    const int params = int(m_kind.Codes.size()) + 1;
    if (statement.paramCount() != params)
        throw EVetlan(QStringLiteral("Неверное число параметров в %1_q.sql: нужно %2")
                          .arg(m_kind.InsertMain)
                          .arg(params));
    const std::int64_t total = std::int64_t(m_resolved.size());
    std::int64_t i = 0;
    for (const TResolvedDebtor& row : m_resolved) {
        const TParamValues values = rowValues(m_kind, row.Record, row.Ids, m_end.ResourceId, false);
        for (int p = 0; p < params; ++p)
            statement.setParam(p, values[std::size_t(p)]);
        statement.execute();
        ++i;
        if (i % kProgressStep == 0)
            both(QStringLiteral("Загружено записей: %1     Осталось: %2").arg(i).arg(total - i));
        if (i % kEventsStep == 0)
            m_host.idle();
    }
    statement.close();
    m_insert->commit();
    m_insert.reset();
    // Set after the commit, so that a commit that throws does not leave the load marked as done.
    m_end.Loaded = true;
    m_end.Stored = total;
    both(QStringLiteral("Загружено записей: %1     Осталось: 0").arg(total));
    m_host.idle();
}

// Runs after success, refusal and failure alike. The protocol must have been shown by now, as the
// work rows are deleted here.
void TDebtorLoad::cleanUp()
{
    // The load's own transaction ends first: a resource it made goes with it unless its rows were stored.
    m_insert.reset();
    m_resolved.clear();
    // Errors must not escape from here: run also calls this while handling another exception,
    // which a new one would replace.
    try {
        WriteLog(QStringLiteral("Удаляем  таблицу %1 запросом %2").arg(m_kind.WorkTable, m_kind.DeleteWork));
        m_host.windowLine(QStringLiteral("Удаляем временную таблицу"));
        WriteLog(QStringLiteral("В таблице %1 было записей: %2").arg(m_kind.WorkTable).arg(m_workRows));
        ExecNamedQueryOnce(m_ctx, m_kind.DeleteWork, {});
        both(QStringLiteral("Удаление ресурса, если он пустой"));
        if (!m_end.ResourceId.isEmpty())
            DeleteEmptyResources(m_ctx, {m_end.ResourceId});
    } catch (const std::exception& e) {
        // The load's own failure, if any, is the one to tell; this one is logged.
        WriteLog(ErrorMessage(e));
    }
}

} // namespace

// The backup and restore follow just a stored load, after run has committed and released the load
// lock. Other ends return at once, as run has already told the user about them.
TDebtorLoadEnd LoadDebtors(TDbContext& ctx, IDebtorHost& host, TDebtorKind kind, IOktmoRecoding& recoding,
                           const QDateTime& start)
{
    TDebtorLoad load(ctx, host, kind, recoding, start);
    TDebtorLoadEnd end = load.run();
    if (!end.Loaded)
        return end;
    const QString kindText = DebtorKindInfo(kind).KindText;
    host.idle();
    host.windowLine(QStringLiteral("Резервирование базы данных"));
    host.backupDatabase();
    host.idle();
    host.windowLine(QStringLiteral("Восстановление базы данных"));
    host.restoreDatabase();
    host.windowLine(QStringLiteral("Загрузка должников - %1 завершена. Загружено записей: %2").arg(kindText).arg(end.Stored));
    WriteLog(TimedLine(
        QStringLiteral("Загрузка должников - %1 завершена. Загружено записей: %2").arg(kindText).arg(end.Stored),
        start));
    ShowMessageBox(TimedLine(QStringLiteral("Загрузка должников - %1 завершена!\n\rЗагружено записей: %2")
                                 .arg(kindText)
                                 .arg(end.Stored),
                             start),
                   kMessage);
    return end;
}

// The chosen resource gives just the year and month; the kind's debtors then go from each resource
// of that month that holds them. Returns false when the choice is cancelled, another load is
// running, the month has no such debtors or the user answers no.
bool DeleteDebtors(TDbContext& ctx, IDebtorHost& host, TDebtorKind kind, const QDateTime& start)
{
    const TDebtorKindInfo& k = DebtorKindInfo(kind);
    const QString resourceId = host.chooseResource(k);
    if (resourceId.isEmpty())
        return false;
    const auto window = [&](const QString& text) { host.windowLine(TimedLine(text, start)); };
    const auto both = [&](const QString& text) {
        WriteLog(text);
        window(text);
    };
    host.setCaption(QStringLiteral("Удаление должников - ") + k.KindText);
    QString period;
    {
        // The lock lives to the end of this block, so it is released before the backup and restore
        // below.
        const std::unique_ptr<fb::Transaction> lock = TakeLoadLock(ctx);
        if (!lock) {
            ShowMessageBox(LoadRunningText(), kMessage);
            return false;
        }
        window(QStringLiteral("Находим год и месяц"));
        const auto [year, month] = ResourcePeriod(ctx, resourceId);
        period = QStringLiteral("%1.%2").arg(month).arg(year);
        host.setCaption(QStringLiteral("Удаление должников - %1 за период  %2").arg(k.KindText, period));
        window(QStringLiteral("Проверяем, есть ли данные за отчётный период  ") + period);
        // The month's debtors of the kind, on whichever of its resources they are.
        const QStringList resources = PeriodResources(ctx, year, month);
        // The resources with rows of this kind; the month's others are still passed to
        // DeleteEmptyResources below.
        QStringList holding;
        for (const QString& id : resources)
            if (ExistsDuplicate(ctx, k.MainTable, QStringLiteral("RESOURCE_ID"), {}, id))
                holding << id;
        if (holding.isEmpty()) {
            ShowMessageBox(QStringLiteral("По должникам - %1\rЗа отчётный период  %2 нет данных!").arg(k.KindText, period),
                           kMessage);
            return false;
        }
        if (!AskYesNo(QStringLiteral("Вы действительно хотите удалить\rДолжники - %1\rЗа отчётный период  %2")
                          .arg(k.KindText, period),
                      QStringLiteral("Предупреждение")))
            return false;
        // What interrupted revenue loads left goes only with a deletion that runs: a refusal changes
        // nothing.
        DeleteNonLoadedResources(ctx);
        both(QStringLiteral("Удаление таблицы - ") + k.KindText);
        fb::Transaction transaction(ctx.fibdbVetlan);
        transaction.start();
        // One transaction covers all the resources, so a failure on the second one also brings
        // back the rows of the first.
        try {
            TNamedQuery query(ctx, transaction);
            for (const QString& id : holding)
                ExecNamedQuery(ctx, query, k.DeleteMain, {id});
            transaction.commit();
        } catch (...) {
            // The transaction may already have ended when the exception arrives, and then there is
            // nothing to roll back.
            if (transaction.isActive())
                transaction.rollback();
            throw;
        }
        both(QStringLiteral("Удаление ресурса, если он пустой"));
        // Comes after the commit, as until then other transactions would still see the deleted
        // rows and take the resources as filled.
        DeleteEmptyResources(ctx, resources);
    }
    window(QStringLiteral("Резервирование базы данных"));
    host.backupDatabase();
    window(QStringLiteral("Восстановление базы данных"));
    host.restoreDatabase();
    both(QStringLiteral("Удаление должников - %1\rЗа отчётный период  %2 завершено").arg(k.KindText, period));
    ShowMessageBox(
        TimedLine(QStringLiteral("Удаление должников - %1\rЗа отчётный период  %2 завершено!").arg(k.KindText, period),
                  start),
        kMessage);
    return true;
}
