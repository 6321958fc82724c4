#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class TDbContext;

// The two kinds of file sent to the tax service.
enum class TUnloadingKind
{
    T01, // the granted tax benefits not yet sent
    T02  // the administrative-territorial composition
};

// What the unloading dialogs ask, as typed; month is 0 for January, -1 while none is chosen.
struct TUnloadingParams
{
    QString name, inn, kpp, phone, sono, year, num, fio, jobTitle;
    int month = -1;
};

// The dialogs' fields from the settings: the year "2008" and the number "001" when absent or empty, the
// month the one before today's (December in January).
TUnloadingParams ReadUnloadingParams(TDbContext& ctx, const QDate& today);
// Writes the nine settings, all or none.
void SaveUnloadingParams(TDbContext& ctx, const TUnloadingParams& params);
// Empty when the fields may be unloaded, else the message for the user. SONO, year and number name the
// file, so they must be digits.
QString CheckUnloadingParams(const TUnloadingParams& params);

// "<kind><SONO><O8><MM><YY><NNN>.txt"; O8 from the ОКТМО code with its blanks removed.
QString UnloadingFileName(TUnloadingKind kind, const TUnloadingParams& params, const QString& oktmoCode);

// The territories a T02 of the chosen territory lists: the territory and the level below it.
QString OktmoUnloadingPattern(const QString& oktmoCode);

// The key:value text of one exchange file: CP1251, every line ending CR LF. A value that would break
// the layout (a line break, a character without a CP1251 form) stops it with EVetlan naming where it
// stands and the key.
class TExchangeFileWriter
{
public:
    // Writes the header; T is the one moment of the whole file.
    TExchangeFileWriter(TUnloadingKind kind, const TUnloadingParams& params, const QDateTime& t,
                        const QString& appVersion, int documents);

    // Opens the next document: its number and date.
    void beginDocument();
    void line(const QString& key, const QString& value, const QString& where);
    void separator(const char* mark); // "@@@", "###"
    // The closing "===" and the bytes.
    QByteArray finish();

private:
    void raw(const QString& text);

    TUnloadingParams m_params;
    QDateTime m_t;
    int m_document = 0;
    QString m_text;
};

// What an unloading tells its host and asks it.
struct TUnloadingHost
{
    std::function<QDateTime()> now;
    QString appVersion;
    // The file exists: whether to replace it. Its name without the folder.
    std::function<bool(const QString& fileName)> replaceExisting;
};

struct TUnloadingResult
{
    bool written = false; // false: the host kept the existing file, nothing changed
    QString path;
    int count = 0;
    QStringList errors; // T02's content problems, each ending CR LF
};

// The T02 of the territory (its ОКТМО code) and the level below it into the folder. Throws EVetlan or
// the database's error; nothing is written then.
TUnloadingResult UnloadOktmo(TDbContext& ctx, const TUnloadingParams& params, const QString& oktmoCode,
                             const QString& folder, const TUnloadingHost& host);
// The T01 of the benefits not yet sent, which are then stamped with the file; a stamp that fails removes
// the file.
TUnloadingResult UnloadTaxBenefits(TDbContext& ctx, const TUnloadingParams& params, const QString& folder,
                                   const TUnloadingHost& host);

// The messages that end an unloading.
QString OktmoUnloadedWithErrorsText();
QString UnloadedText();
QString TaxBenefitsUnloadedText(int count);
