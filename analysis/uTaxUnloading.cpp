/*
 * Writes the two exchange files for the tax service: territories with their settlements, and
 * granted tax benefits. Parameters come from the settings, and the file name built from them is
 * checked before the rows are queried. The rows then go through TExchangeFileWriter, which holds
 * the text in memory until finish(), so an error while rows are read leaves no partial file. The
 * parameters are stored again only after a file was written. Gaps in the territory data are
 * collected as a list, while a benefit without a date stops the unloading.
 */
#include "analysis/uTaxUnloading.h"

#include "analysis/uSvodFilters.h"
#include "core/EVetlan.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Transaction.h"
#include "platform/text/Cp1251.h"
#include "platform/text/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <array>

namespace {

// Ties a setting's code and caption to the member that holds it, so reading and saving walk the
// same table and cannot drift apart.
struct TUnloadSetting
{
    const char* code;
    const char* name;
    QString TUnloadingParams::*field;
};

const std::array<TUnloadSetting, 9> kSettings{{
    {"UNLOAD_NAME", "Выгрузка - Наименование отправителя (наименование органа государственной власти)",
     &TUnloadingParams::name},
    {"UNLOAD_INN", "Выгрузка - ИНН", &TUnloadingParams::inn},
    {"UNLOAD_KPP", "Выгрузка - КПП", &TUnloadingParams::kpp},
    {"UNLOAD_PHONE", "Выгрузка - телефон", &TUnloadingParams::phone},
    {"UNLOAD_SONO", "Выгрузка - СОНО", &TUnloadingParams::sono},
    {"UNLOAD_YEAR", "Выгрузка - год", &TUnloadingParams::year},
    {"UNLOAD_NUM", "Выгрузка - порядковый номер", &TUnloadingParams::num},
    {"UNLOAD_FIO", "Выгрузка - ФИО", &TUnloadingParams::fio},
    {"UNLOAD_JOBTITLE", "Выгрузка - должность", &TUnloadingParams::jobTitle},
}};

QString right(const QString& s, int n)
{
    return s.right(n);
}

QString withoutBlanks(QString s)
{
    return s.remove(QLatin1Char(' '));
}

// A field of a fetched row as text; null reads empty.
QString fieldText(const fb::DataSet& ds, int row, const char* field)
{
    const int f = ds.fieldIndex(QString::fromLatin1(field));
    // A misspelt or missing column stops the unloading instead of passing for an empty value.
    if (f < 0)
        throw EVetlan(QStringLiteral("В запросе выгрузки нет поля %1.").arg(QString::fromLatin1(field)));
    const fb::Value& v = ds.rowValue(row, f);
    return v.isNull() ? QString() : v.toString();
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

// Writes the bytes unless the file exists and the host keeps it.
bool saveFile(const QString& path, const QByteArray& bytes, const TUnloadingHost& host)
{
    // An existing file is replaced only on an explicit yes; a host without replaceExisting counts
    // as a no. False means that nothing was written, while a failed write throws.
    if (QFile::exists(path) && !(host.replaceExisting && host.replaceExisting(QFileInfo(path).fileName())))
        return false;
    QString error;
    if (!text::saveWholeFile(path, bytes, &error))
        throw EVetlan(
            QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), error));
    return true;
}

// Builds the name and refuses it unless it has its fixed shape: T01 or T02, then 4 digits of SONO,
// 8 of ОКТМО, 2 of month, 2 of year and 3 of number, 19 in all. A letter or a slash in the
// territory code therefore ends in an exception.
QString checkedFileName(TUnloadingKind kind, const TUnloadingParams& params, const QString& oktmoCode)
{
    const QString name = UnloadingFileName(kind, params, oktmoCode);
    // SONO, year and number are checked by the dialog; the ОКТМО code comes from the book or a setting.
    static const QRegularExpression safe(QStringLiteral("^T0[12][0-9]{19}\\.txt$"));
    if (!safe.match(name).hasMatch())
        throw EVetlan(
            QStringLiteral("Имя файла выгрузки %1 составлено не из цифр: проверьте СОНО, год, номер "
                           "файла и код ОКТМО %2.")
                .arg(name, oktmoCode));
    return name;
}

} // namespace

TUnloadingParams ReadUnloadingParams(TDbContext& ctx, const QDate& today)
{
    TUnloadingParams p;
    for (const TUnloadSetting& s : kSettings) {
        const fb::Value v = GetParameter(ctx, QString::fromLatin1(s.code));
        p.*s.field = v.isNull() ? QString() : v.toString();
    }
    if (p.year.isEmpty())
        p.year = QStringLiteral("2008");
    if (p.num.isEmpty())
        p.num = QStringLiteral("001");
    // Zero-based and one month back: a date in March gives 1, which is February, and January wraps
    // to 11, December. UnloadingFileName adds the 1 again.
    p.month = today.month() == 1 ? 11 : today.month() - 2;
    return p;
}

// Called here only after a file was written, so values that failed to produce one do not replace
// the stored ones.
void SaveUnloadingParams(TDbContext& ctx, const TUnloadingParams& params)
{
    std::vector<TSetting> settings;
    for (const TUnloadSetting& s : kSettings)
        settings.push_back({QString::fromLatin1(s.code), QString::fromUtf8(s.name), QStringLiteral("string"),
                            params.*s.field});
    SetParameters(ctx, settings);
}

// Returns the message to show, or an empty string when the parameters can be used. Phone, job
// title and ФИО may stay blank.
QString CheckUnloadingParams(const TUnloadingParams& p)
{
    for (const QString* required : {&p.name, &p.inn, &p.kpp, &p.sono, &p.year, &p.num})
        if (blank(*required))
            return QStringLiteral("Необходимо заполнить все обязательные поля.");
    if (p.month < 0 || p.month > 11)
        return QStringLiteral("Необходимо заполнить все обязательные поля.");
    static const QRegularExpression four(QStringLiteral("^[0-9]{4}$"));
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,3}$"));
    if (!four.match(p.sono).hasMatch() || !four.match(p.year).hasMatch() || !number.match(p.num).hasMatch())
        return QStringLiteral("Идентификатор получателя и отчётный год должны состоять из 4 цифр, порядковый "
                              "номер файла - из 1-3 цифр.");
    return {};
}

// Example: kind T02, SONO 1234, territory "12 605 000", month 1, year 2008 and number 1 give T02,
// 1234, 12605000, 02, 08 and 001, that is T021234126050000208001.txt.
QString UnloadingFileName(TUnloadingKind kind, const TUnloadingParams& p, const QString& oktmoCode)
{
    // Cuts an eleven-digit code to its first eight digits and pads a short one with zeros on the
    // right.
    const QString o8 = (withoutBlanks(oktmoCode) + QStringLiteral("00000000")).left(8);
    return (kind == TUnloadingKind::T02 ? QStringLiteral("T02") : QStringLiteral("T01")) + p.sono + o8 +
           QStringLiteral("%1").arg(p.month + 1, 2, 10, QLatin1Char('0')) + right(p.year, 2) +
           right(QStringLiteral("000") + p.num, 3) + QStringLiteral(".txt");
}

QString OktmoUnloadingPattern(const QString& oktmoCode)
{
    return OktmoLevelMask(oktmoCode);
}

// Writes the header at once, so the number of documents has to be known beforehand and must match
// the later calls of beginDocument().
TExchangeFileWriter::TExchangeFileWriter(TUnloadingKind kind, const TUnloadingParams& params,
                                         const QDateTime& t, const QString& appVersion, int documents)
    : m_params(params), m_t(t)
{
    const QString where = QStringLiteral("Параметры выгрузки");
    line(QStringLiteral("ИдФайл"),
         params.inn + QStringLiteral("**") + params.kpp + t.toString(QStringLiteral("yyyyMMddHHmmss")),
         where);
    line(QStringLiteral("ТипИнф"),
         kind == TUnloadingKind::T02 ? QStringLiteral("АДМТЕРРСОСТ") : QStringLiteral("ЛЬГОТАФО"), where);
    line(QStringLiteral("ИдПол"), params.sono, where);
    line(QStringLiteral("НаимОтпр"), params.name, where);
    line(QStringLiteral("ТелОтпр"), params.phone, where);
    if (!blank(params.jobTitle))
        line(QStringLiteral("ДолжнОтпр"), params.jobTitle, where);
    if (!blank(params.fio))
        line(QStringLiteral("ФИООтпр"), params.fio, where);
    line(QStringLiteral("ВерсФорм"), QStringLiteral("3.02"), where);
    line(QStringLiteral("ВерсПрог"), appVersion, where);
    // Pads to six digits: 42 gives "0000042", of which the last six are "000042".
    line(QStringLiteral("КолДок"), right(QStringLiteral("00000") + QString::number(documents), 6), where);
    separator("@@@");
}

// Starts the next document; the caller adds its fields with line() and closes it with the @@@
// separator. The running number, padded to eight digits, keeps the ИдДок values within a file
// apart: document 12 ends in 00000012.
void TExchangeFileWriter::beginDocument()
{
    ++m_document;
    const QString where = QStringLiteral("Параметры выгрузки");
    line(QStringLiteral("ИдДок"),
         m_params.inn + QStringLiteral("**") + m_params.kpp + m_params.year +
             right(QStringLiteral("0000000") + QString::number(m_document), 8),
         where);
    line(QStringLiteral("ДатаДок"), m_t.toString(QStringLiteral("dd.MM.yyyy")), where);
}

// where names the record in the error message and is not written to the file. Field values reach
// the text only through these two checks, so finish() can convert them without loss.
void TExchangeFileWriter::line(const QString& key, const QString& value, const QString& where)
{
    // A line break would start a line of its own; a character CP1251 lacks would be sent as "?".
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        throw EVetlan(
            QStringLiteral("Выгрузка остановлена: %1, поле %2 содержит перевод строки.").arg(where, key));
    if (text::fromCp1251(text::toCp1251(value)) != value)
        throw EVetlan(
            QStringLiteral(
                "Выгрузка остановлена: %1, поле %2 содержит знак, которого нет в кодировке Windows-1251.")
                .arg(where, key));
    raw(key + QLatin1Char(':') + value);
}

// Marks go out without a key: @@@ ends the header and each document, ### ends a block inside a
// territory document, === ends the file.
void TExchangeFileWriter::separator(const char* mark)
{
    raw(QString::fromLatin1(mark));
}

void TExchangeFileWriter::raw(const QString& text)
{
    m_text += text;
    m_text += QStringLiteral("\r\n");
}

// Adds the closing mark each time it is called, so call it once, after the last document.
QByteArray TExchangeFileWriter::finish()
{
    separator("===");
    return text::toCp1251(m_text);
}

// Writes one document per territory found for the given code: the territory's own block, then one
// block per settlement. Missing ОКАТО codes, addresses and settlement names of these are reported
// in result.errors but do not stop the file.
TUnloadingResult UnloadOktmo(TDbContext& ctx, const TUnloadingParams& params, const QString& oktmoCode,
                             const QString& folder, const TUnloadingHost& host)
{
    TUnloadingResult result;
    const QString fileName = checkedFileName(TUnloadingKind::T02, params, oktmoCode);
    // Taken once, so that the file identifier and the document dates agree even if the run passes
    // midnight.
    const QDateTime t = host.now();
    fb::DataSet territories;
    OpenNamedDataSet(ctx, territories, QStringLiteral("NhiOKTMOInDistrict"),
                     {OktmoUnloadingPattern(oktmoCode)});
    if (!territories.isActive())
        throw EVetlan(QStringLiteral("Не открыт запрос NhiOKTMOInDistrict."));
    TExchangeFileWriter file(TUnloadingKind::T02, params, t, host.appVersion, territories.totalRowCount());
    for (int row = 0; row < territories.totalRowCount(); ++row) {
        const QString code = fieldText(territories, row, "OKTMO_CODE");
        const QString where = code + QLatin1Char(' ') + fieldText(territories, row, "NAME");
        file.beginDocument();
        const QString okato = fieldText(territories, row, "OKATO_CODE");
        const QString address = fieldText(territories, row, "ADM_ADDRESS");
        if (blank(okato))
            result.errors << where + QStringLiteral(": Отсутствует код ОКАТО.\r\n");
        if (blank(address))
            result.errors << where + QStringLiteral(
                                         ": Не указан адрес администрации муниципального образования.\r\n");
        file.line(QStringLiteral("ОКАТО"), okato, where);
        file.line(QStringLiteral("ОКТМО"), withoutBlanks(code), where);
        file.line(QStringLiteral("АдрАдмОбр"), address, where);
        file.line(QStringLiteral("ТелАдмОбр"), fieldText(territories, row, "EMAIL"), where);
        file.separator("###");
        // A data set of its own for each territory, queried by the territory's ID. If it is not
        // active, the loop below is skipped and the document has no settlement blocks.
        fb::DataSet settlements;
        OpenNamedDataSet(ctx, settlements, QStringLiteral("NhiNPInMO"),
                         {territories.rowValue(row, territories.fieldIndex(QStringLiteral("ID")))});
        for (int s = 0; settlements.isActive() && s < settlements.totalRowCount(); ++s) {
            const QString name = fieldText(settlements, s, "SETTLEMENT_NAME");
            const QString settlementOkato = fieldText(settlements, s, "OKATO_CODE");
            if (blank(name))
                result.errors << where +
                                     QStringLiteral(
                                         ": Отсутствует наименование населённого пункта для ОКАТО %1.\r\n")
                                         .arg(settlementOkato);
            file.line(QStringLiteral("НаимПос"), name, where);
            file.line(QStringLiteral("ОКАТОНП"), settlementOkato, where);
            file.separator("###");
        }
        file.separator("@@@");
    }
    // The folder is touched only from here on, when the rows have passed the checks.
    result.path = QDir(folder).filePath(fileName);
    result.count = territories.totalRowCount();
    result.written = saveFile(result.path, file.finish(), host);
    if (result.written)
        SaveUnloadingParams(ctx, params);
    return result;
}

// Writes one document per benefit into a file named with the own territory code from the settings.
// After saving, the rows are marked with the file name, and only then are the parameters stored.
TUnloadingResult UnloadTaxBenefits(TDbContext& ctx, const TUnloadingParams& params, const QString& folder,
                                   const TUnloadingHost& host)
{
    TUnloadingResult result;
    const fb::Value own = GetParameter(ctx, QStringLiteral("OKTMO_CODE"));
    const QString fileName =
        checkedFileName(TUnloadingKind::T01, params, own.isNull() ? QString() : own.toString());
    const QDateTime t = host.now();
    fb::DataSet benefits;
    OpenNamedDataSet(ctx, benefits, QStringLiteral("TaxBenefitsNU"), {});
    if (!benefits.isActive())
        throw EVetlan(QStringLiteral("Не открыт запрос TaxBenefitsNU."));
    const int dateField = benefits.fieldIndex(QStringLiteral("REASON_DOC_DATE"));
    TExchangeFileWriter file(TUnloadingKind::T01, params, t, host.appVersion, benefits.totalRowCount());
    std::vector<fb::Value> ids;
    for (int row = 0; row < benefits.totalRowCount(); ++row) {
        const QString where =
            QStringLiteral("льгота по документу «%1» № %2")
                .arg(fieldText(benefits, row, "REASON_DOC_NAME"), fieldText(benefits, row, "REASON_DOC_NUM"));
        // A missing column counts as a missing date. The date is required, so one row without it
        // stops the whole unloading before anything is saved.
        const fb::Value date = dateField >= 0 ? benefits.rowValue(row, dateField) : fb::Value();
        if (date.isNull())
            throw EVetlan(
                QStringLiteral("Выгрузка остановлена: %1, не указана дата документа-основания.").arg(where));
        file.beginDocument();
        file.line(QStringLiteral("НомерОсн"), fieldText(benefits, row, "REASON_DOC_NUM"), where);
        file.line(QStringLiteral("ДатаОсн"), date.toDate().toString(QStringLiteral("dd.MM.yyyy")), where);
        file.line(QStringLiteral("НаимОсн"), fieldText(benefits, row, "REASON_DOC_NAME"), where);
        file.line(QStringLiteral("ВидНал"), fieldText(benefits, row, "TAX_TYPE_NAME"), where);
        file.line(QStringLiteral("КБК"), fieldText(benefits, row, "KBK_CODE"), where);
        file.line(QStringLiteral("КатПлат"), fieldText(benefits, row, "TAX_BENEFIT_PAYER_CATEGORY_NAME"),
                  where);
        file.line(QStringLiteral("ВидЛьгот"), fieldText(benefits, row, "BENEFIT_TYPE"), where);
        file.separator("@@@");
        // Remembers the rows in the file, so the stamping below does not depend on running the
        // query again, which could return other rows by then.
        ids.push_back(benefits.rowValue(row, benefits.fieldIndex(QStringLiteral("ID"))));
    }
    result.path = QDir(folder).filePath(fileName);
    result.count = benefits.totalRowCount();
    result.written = saveFile(result.path, file.finish(), host);
    // The existing file was kept: no stamps are set and the parameters stay as stored.
    if (!result.written)
        return result;
    // Exactly the rows written are stamped, all or none; without the stamp the file must not stay.
    try {
        fb::Transaction transaction(ctx.fibdbVetlan);
        transaction.start();
        TNamedQuery query(ctx, transaction);
        for (const fb::Value& id : ids)
            ExecNamedQuery(ctx, query, QStringLiteral("UpdateBenefitsUnloadingDates"), {fileName, id});
        transaction.commit();
    } catch (const std::exception& e) {
        QFile::remove(result.path);
        throw EVetlan(QStringLiteral("Льготы не отмечены как выгруженные, файл %1 удалён: %2")
                          .arg(QDir::toNativeSeparators(result.path), ErrorMessage(e)));
    }
    // Outside the try, so a failure to store the parameters leaves the file and its stamps in
    // place.
    SaveUnloadingParams(ctx, params);
    return result;
}

QString OktmoUnloadedWithErrorsText()
{
    return QStringLiteral(
        "Данные выгружены, однако в процессе выгрузки было обнаружены ошибки.\r\nОткрыть список ошибок?");
}

QString UnloadedText()
{
    return QStringLiteral("Данные успешно выгружены.");
}

QString TaxBenefitsUnloadedText(int count)
{
    return QStringLiteral("Данные успешно выгружены.\r\nКоличество записей: %1.").arg(count);
}
