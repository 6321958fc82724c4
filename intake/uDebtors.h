#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class IOktmoRecoding;
class TDbContext;
struct TPeriodFiles;
struct TTaxLine;

// The debtor attributes that the tax-service files carry inside their documents, for one of two kinds:
// the kinds, the value rules, the assembly of records from lines, their resolution against the books,
// and the load and the deletion of one kind's debtors of a month. No widget: the commands' windows and
// the runner are hosts.

enum class TDebtorKind
{
    Legal,     // legal entities and entrepreneurs
    Individual // persons
};

inline constexpr int kMaxDebtorCodes = 8;

// Everything that differs between the kinds. Positions count in the kind's sorted codes.
struct TDebtorKindInfo
{
    QString KindText;
    std::vector<QByteArray> Codes;
    int Kbk, Oktmo, Okved, Completing, KbkBound; // Okved -1: the kind has none
    QString MainTable, WorkTable;
    QString InsertMain, InsertWork, DeleteWork, DeleteMain;
    QString Protocol; // the error protocol's query and template
    QString Choice;   // the months holding the kind's debtors
};
const TDebtorKindInfo& DebtorKindInfo(TDebtorKind kind);

// One debtor's values as the files give them (Windows-1251), one per code of the kind in its order; a code
// the record has not met is not set, and stored as null.
struct TDebtorRecord
{
    std::array<QByteArray, kMaxDebtorCodes> Values;
    std::array<bool, kMaxDebtorCodes> Set{};
};

// The value rules, in the kind's attribute order of work.
// A КБК of exactly 20 characters with its characters 14 to 17 made "0"; any other length as it stands.
QByteArray DebtorKbk(QByteArrayView value);
// The municipality part of an ОКТМО (OktmoKey), recoded (and counted) when the recoding holds it, laid out
// "NN NNN NNN"; a part shorter than 8 characters as it stands, which no book code matches.
QByteArray DebtorOktmo(QByteArrayView value, IOktmoRecoding& recoding);
// An undetermined ОКВЭД (OkvedUndetermined) as "0"; any other value with its dots, as the book has codes.
QByteArray DebtorOkved(QByteArrayView value);

// Builds records from a kind's lines, file by file, and hands each finished one to `resolve`. A document's
// "@@@" ends a record only once the kind's completing attribute was met; otherwise its values carry into
// the next document. A repeated code ends the record too: a repeated КБК takes the same debtor on to its
// next КБК (the КБК and its bound attribute are cleared), any other code begins a new debtor.
class TDebtorAssembler
{
public:
    using TResolve = std::function<void(const TDebtorRecord&)>;
    TDebtorAssembler(const TDebtorKindInfo& kind, IOktmoRecoding& recoding, TResolve resolve);

    void line(const TTaxLine& line);
    // A file's end ends a record whose completing attribute was met; another carries into the next file,
    // and the one left after the last file is dropped.
    void endOfFile();

private:
    int codeIndex(QByteArrayView key) const;
    void resolve();
    void clear(int index);

    const TDebtorKindInfo& m_kind;
    IOktmoRecoding& m_recoding;
    TResolve m_resolve;
    TDebtorRecord m_record;
};

// A book as the debtor load looks codes up: exactly, without regard to case; the first of two equal codes
// wins.
class TCodeIdList
{
public:
    void add(QByteArrayView code, const QString& id);
    // Empty when the book lacks the code.
    QString idOf(QByteArrayView code) const;
    qsizetype size() const { return m_ids.size(); }

private:
    QHash<QByteArray, QString> m_ids;
};
// Appends every row of the named query (opened without parameters) as code = ID. Throws when the query
// file is missing.
void LoadCodeIdList(TDbContext& ctx, const QString& query, const QString& codeField, const QString& idField,
                    TCodeIdList& list);

struct TDebtorBooks
{
    TCodeIdList Kbk, Oktmo, Okved;
};

struct TDebtorResolution
{
    QString KbkId, OktmoId, OkvedId;
    int Errors = 0; // one for the КБК, one for the ОКТМО
};
// The IDs of a record's codes. A КБК the book lacks is an error; so is an ОКТМО the book lacks, unless the
// recoding's default replacement is in the book, which then stands for it (counted under the record's
// own code). An ОКВЭД the book lacks takes the ID of "0" and is never an error.
TDebtorResolution ResolveDebtorRow(const TDebtorKindInfo& kind, const TDebtorRecord& record,
                                   const TDebtorBooks& books, IOktmoRecoding& recoding);

// What runs a debtor command: the user's choices, the log window and the database's rebuild. The message
// boxes and questions go through ShowMessageBox and AskYesNo.
class IDebtorHost
{
public:
    virtual ~IDebtorHost() = default;
    // The files of the load and their period, as the user chose and confirmed them; false when he gave up.
    virtual bool chooseFiles(TPeriodFiles& choice) = 0;
    // The month whose debtors go: one of its resources' ID, empty when the user gave up.
    virtual QString chooseResource(const TDebtorKindInfo& kind) = 0;
    virtual void setCaption(const QString& text) = 0;
    virtual void windowLine(const QString& text) = 0;
    // Every 500 records; a host on the GUI thread serves its events here.
    virtual void idle() {}
    // The error protocol of a refused load: the kind's template over its query, which has rows.
    virtual void showProtocol(const TDebtorKindInfo& kind) = 0;
    // The rebuild after a change; a host that may not run it does nothing.
    virtual void backupDatabase() {}
    virtual void restoreDatabase() {}
};

// "<elapsed>: <text>", the elapsed time since the start as hours, minutes and seconds.
QString TimedLine(const QString& text, const QDateTime& start);

struct TDebtorLoadEnd
{
    bool Loaded = false;
    QString ResourceId;
    std::int64_t Checked = 0, Errors = 0, Stored = 0;
};
// Loads one kind's debtors of the files the host chooses, all or nothing: under the load lock, after the
// clean-up of the revenue loads that never finished, into the period's resource (a new one goes with a
// load that fails). An error is thrown once the clean-up has run.
TDebtorLoadEnd LoadDebtors(TDbContext& ctx, IDebtorHost& host, TDebtorKind kind, IOktmoRecoding& recoding,
                           const QDateTime& start);
// Deletes one kind's debtors of the month the host chooses, on every resource of the month, and each of
// its resources left empty; true when something was deleted. start: when the command began.
bool DeleteDebtors(TDbContext& ctx, IDebtorHost& host, TDebtorKind kind, const QDateTime& start);
