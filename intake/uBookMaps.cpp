/*
 * Fills the two-way lists between codes and IDs of the reference books. LoadBookMaps runs the
 * named query of each book and passes its rows to TBookMaps::add, which keeps the code as listed
 * under its ID and, through keyOf and addKey, the ID under the normalised code. A search by code
 * must build its key with keyOf too, or letter case, dots and blanks make it miss.
 */
#include "intake/uBookMaps.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "platform/text/Cp1251.h"

QByteArray TBookMaps::keyOf(TBook book, QByteArrayView code)
{
    // Code 01.11 of Okved gets the key 0111; the same text in Kbk keeps its dot, since only Okved
    // and Oktmo drop a character.
    QByteArray key = text::upperCp1251(code.toByteArray());
    if (book == TBook::Okved)
        key.replace('.', QByteArrayView());
    else if (book == TBook::Oktmo)
        key.replace(' ', QByteArrayView());
    return key;
}

void TBookMaps::addKey(TBook book, QByteArrayView code, const QString& id)
{
    QHash<QByteArray, QString>& map = m_maps[static_cast<int>(book)];
    const QByteArray key = keyOf(book, code);
    // QHash::insert replaces an existing value, so this test is what lets the first ID win, also
    // when two spellings such as 01.11 and 0111 meet in one key.
    if (!map.contains(key))
        map.insert(key, id);
}

void TBookMaps::add(TBook book, QByteArrayView code, const QString& id)
{
    // Here a repeated ID takes the later code, the reverse of addKey.
    m_codes[static_cast<int>(book)].insert(id, text::fromCp1251(code));
    addKey(book, code, id);
}

void TBookMaps::add(TBook book, QStringView code, const QString& id)
{
    m_codes[static_cast<int>(book)].insert(id, code.toString());
    addKey(book, QByteArrayView(text::toCp1251(code)), id);
}

std::optional<QString> TBookMaps::codeOf(TBook book, const QString& id) const
{
    const QHash<QString, QString>& codes = m_codes[static_cast<int>(book)];
    const auto it = codes.constFind(id);
    if (it == codes.constEnd())
        return std::nullopt;
    return *it;
}

void LoadBookMaps(TDbContext& ctx, TBookMaps& maps, bool logOkato)
{
    struct TSource
    {
        const char16_t* log;
        const char* query;
        const char* codeField;
        TBook book;
    };
    static const TSource sources[] = {
        {u"Загрузка справочника ОКВЭД...", "NhiOKVED", "CODE", TBook::Okved},
        {u"Загрузка справочника КБК...", "NhiKBK", "CODE", TBook::Kbk},
        {u"Загрузка справочника ОКТМО...", "NhiOKTMO", "OKTMO_CODE", TBook::Oktmo},
        {u"Загрузка справочника категорий налогоплательщиков...", "NhiTaxPayerCategories", "CODE",
         TBook::Category},
        {u"Загрузка справочника статусов налогоплательщиков...", "NhiTaxPayerStatuses", "CODE",
         TBook::Status},
    };
    for (const TSource& source : sources) {
        // Just the message is written for this book; no query runs for it here.
        if (logOkato && source.book == TBook::Oktmo)
            WriteLog(QStringLiteral("Загрузка справочника ОКАТО...")); // the cache fills on demand
        WriteLog(QString::fromUtf16(source.log));
        fb::DataSet data;
        const QString name = QString::fromLatin1(source.query);
        OpenNamedDataSet(ctx, data, name, {});
        if (!data.isActive())
            throw EVetlan(QStringLiteral("Не найден файл ") + name + QStringLiteral("_s.sql"));
        const int code = data.fieldIndex(QString::fromLatin1(source.codeField));
        const int id = data.fieldIndex(QStringLiteral("ID"));
        if (code < 0 || id < 0)
            throw EVetlan(QStringLiteral("Нет поля ") + QString::fromLatin1(source.codeField) +
                          QStringLiteral(" или ID в ") + name);
        // Rows are added to what the maps already hold, so a throw at a later book leaves the
        // earlier ones filled.
        for (int row = 0; row < data.totalRowCount(); ++row)
            maps.add(source.book, data.rowValue(row, code).toString(), data.rowValue(row, id).toString());
        data.close();
    }
}
