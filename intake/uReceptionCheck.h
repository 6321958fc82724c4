#pragma once

#include "intake/uFormatCheck.h"
#include "intake/uResource.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class TDbContext;
class TTaxFileReader;
struct TTaxLine;

// One row of the reception protocol: a checked file, or one that failed with what it failed of.
struct TReceiveProtocolRow
{
    QString FileId;              // ИДФАЙЛ
    QString ReceiverId;          // ИДПОЛ
    QString FileName;            // without its folder
    QString Crc;                 // 8 upper-case hex digits
    QString Sender;              // НАИМОТПР
    std::int64_t DocCount = 0;   // КОЛДОК
    std::int64_t AddedCount = 0; // documents without a money or attribute error
    QString FileInfo;            // "Дата: dd.mm.yyyy", a line break, "Размер: <bytes>"
    QString Errors;              // the errors and warnings, a line each
};

// A file whose check raised an error: it is not received and is named at the end of the run.
struct TFailedFile
{
    QString Path;
    QString Message;
};

// The reception check of tax-service files: their structure, money values and attribute codes, with the
// ОКВЭД codes looked up in the book. It registers nothing; its findings are the protocol's rows, the bad
// money values and each file's documents in error, which writeErrorFiles() leaves beside the files.
class TReceptionCheck
{
public:
    TReceptionCheck(TDbContext& ctx, ICheckHost& host);

    // Checks the files in order; returns when done or cancelled. Throws only when the ОКВЭД book cannot be
    // read; an error of one file fails that file.
    void run(const QStringList& paths);
    // Takes effect after the current document.
    void cancel() { m_cancelled = true; }
    bool cancelled() const { return m_cancelled; }

    const TCheckProgress& progress() const { return m_progress; }
    const std::vector<TReceiveProtocolRow>& protocolRows() const { return m_rows; }
    const std::vector<TBadMoney>& badMoney() const { return m_badMoney; }
    const std::vector<TFailedFile>& failedFiles() const { return m_failed; }
    // Whether the run found anything the user must see: an error in a file or a file that failed.
    bool foundErrors() const { return m_progress.ErrorCount > 0 || !m_failed.empty(); }

    // Writes the error file of every file with a document in error into "Error Files" beside it, each in
    // place of an older one only once it is whole. Gives a message per file that could not be written.
    QStringList writeErrorFiles() const;
    // The closing question of a run, with or without errors.
    QString summaryQuestion() const;

    // The time left by the documents done, once more than 512 are, and while the current file is not the
    // whole run's; empty otherwise.
    static std::optional<std::int64_t> remainingMs(std::int64_t elapsedMs, const TCheckProgress& progress);

    // The bytes of a file's reception error file.
    static QByteArray errorFileBytes(const TVetlanFile& file);
    // "<folder of the file>/Error Files/<its name>".
    static QString errorFilePath(const QString& sourcePath);

private:
    struct TDocument;

    void LoadOkvedDictionary();
    void checkPath(const QString& path, TRepeatAnswer& memory);
    // Reads the file's documents into the current protocol row; throws on an error that fails it.
    void CheckTaxFile(const QString& path);
    void badMoney(TDocument& document, const QString& path, const TTaxLine& line);
    // A line of the document that is no money value.
    void attribute(TDocument& document, const TTaxLine& line, int codeClass);
    void checkOkved(TDocument& document, QByteArrayView value);
    void addError(TDocument& document, bool money, QByteArrayView key, QByteArrayView value);

    TDbContext& m_ctx;
    ICheckHost& m_host;
    QSet<QByteArray> m_okvedIds; // the book's codes without their dots, Windows-1251
    TCheckProgress m_progress;
    std::vector<TReceiveProtocolRow> m_rows;
    std::vector<TBadMoney> m_badMoney;
    std::vector<TVetlanFile> m_files;
    std::vector<TFailedFile> m_failed;
    // The file being checked: what a failure leaves in its protocol row.
    TReceiveProtocolRow m_current;
    QByteArray m_errors; // its errors and warnings, Windows-1251
    bool m_cancelled = false;
};
