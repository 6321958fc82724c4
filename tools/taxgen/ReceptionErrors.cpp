#include "tools/taxgen/ReceptionErrors.h"

#include "platform/text/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace taxgen {

namespace {

QByteArray cp(const char16_t* s)
{
    return text::toCp1251(QStringView(s));
}

// The header values under the error file's own spelling of their keys, in its order; ВерсФорм is left out.
QByteArray headerLines(const TReceptionFile& file)
{
    const std::pair<const char16_t*, const char16_t*> order[] = {
        {u"ИДФАЙЛ", u"ИдФайл"},     {u"ТИПИНФ", u"ТипИнф"},    {u"ИДПОЛ", u"ИдПол"},
        {u"НАИМОТПР", u"НаимОтпр"}, {u"ТЕЛОТПР", u"ТелОтпр"},  {u"ДОЛЖНОТПР", u"ДолжнОтпр"},
        {u"ФИООТПР", u"ФИООтпр"},   {u"ВЕРСПРОГ", u"ВерсПрог"}};
    QByteArray out;
    for (const auto& [key, spelling] : order) {
        QByteArray value;
        for (const auto& [k, v] : file.Header)
            if (text::upperCp1251(k) == cp(key))
                value = v;
        out += cp(spelling) + ':' + value + "\r\n";
    }
    out += cp(u"КолДок") + ':' + QByteArray::number(qlonglong(file.DeclaredDocuments)) + "\r\n";
    return out;
}

// A document in error: its head from the values read before its first error, in the order of that
// error's kind, then every line in error with "," as ".".
QByteArray documentLines(const TReceptionDocument& d)
{
    QByteArray okved, status, category, kbk, okato, oktmo;
    bool hasOkato = false, hasOktmo = false;
    const TReceptionLine* first = nullptr;
    for (const TReceptionLine& l : d.Lines) {
        if (l.Error) {
            first = &l;
            break;
        }
        if (l.Swallowed)
            continue;
        if (l.Key == "10100")
            okved = l.Value.isEmpty() ? QByteArray("0") : l.Value;
        else if (l.Key == "10200")
            status = l.Value;
        else if (l.Key == "10300")
            category = l.Value;
        else if (l.Key == "20300")
            kbk = l.Value;
        else if (l.Key == "20100")
            okato = l.Value, hasOkato = true;
        else if (l.Key == "20200")
            oktmo = l.Value, hasOktmo = true;
    }
    QByteArray out =
        cp(u"ИДДОК:") + d.Id + "\r\n" + cp(u"ДАТАДОК:") + d.Date + "\r\n" + "10100:" + okved + "\r\n";
    if (first->Money) {
        out += "10200:" + status + "\r\n10300:" + category + "\r\n20300:" + kbk + "\r\n";
        if (hasOkato)
            out += "20100:" + okato + "\r\n";
        if (hasOktmo)
            out += "20200:" + oktmo + "\r\n";
    } else {
        out += "10300:" + category + "\r\n20300:" + kbk + "\r\n";
        out += hasOkato ? "20100:" + okato + "\r\n" : "20200:" + oktmo + "\r\n";
        out += "10200:" + status + "\r\n";
    }
    for (const TReceptionLine& l : d.Lines)
        if (l.Error)
            out += QByteArray(l.Key + ':' + l.Value).replace(',', '.') + "\r\n";
    return out;
}

} // namespace

QByteArray ExpectedReceptionErrorFile(const TReceptionFile& file)
{
    if (file.CutOff || file.Documents.empty())
        return {};
    QByteArray out = headerLines(file) + "@@@\r\n";
    for (std::size_t i = 0; i < file.Documents.size(); ++i) {
        if (i > 0)
            out += "@@@\r\n";
        out += documentLines(file.Documents[i]);
    }
    return out + "===\r\n";
}

void WriteExpectedReceptionErrors(const QString& folder, const TResult& month)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(qPrintable(QStringLiteral("cannot create %1").arg(folder)));
    for (const TReceptionFile& file : month.Reception) {
        const QByteArray bytes = ExpectedReceptionErrorFile(file);
        if (bytes.isEmpty())
            continue;
        QFile out(QDir(folder).filePath(QFileInfo(file.Path).fileName()));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            throw std::runtime_error(
                qPrintable(QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString())));
    }
}

} // namespace taxgen
