/*
 * Loads a tax file into a plain-text box, lets the user correct it and writes it back in
 * Windows-1251. The constructor joins the decoded lines into one text; later edits raise the
 * modified flag, which a successful Save clears. Closing goes through reject and FormCloseQuery,
 * which may call Save and keeps the window open if that fails. LocateDocument can run before the
 * window is shown: it remembers the line it found, and showEvent scrolls there again.
 */
#include "intake/ufrmFileEditor.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "intake/uTaxFastPaths.h"
#include "intake/uTaxFileReader.h"
#include "platform/text/Cp1251.h"
#include "platform/text/SaveFile.h"
#include "ui_ufrmFileEditor.h"

#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TfrmFileEditor::TfrmFileEditor(QWidget* owner, const QString& filePath)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmFileEditor>()), m_filePath(filePath)
{
    ui->setupUi(this);

    // The found document stays marked while the user looks elsewhere.
    QPalette palette = ui->memFile->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    ui->memFile->setPalette(palette);

    QString text;
    TTaxFileReader reader(filePath);
    bool first = true;
    while (reader.readLine()) {
        // The separator goes before the second and later lines, so "A" and "B" become "A\nB". A
        // trailing one would make an extra empty block, which Save would write as an extra line.
        if (!first)
            text += QLatin1Char('\n');
        text += text::fromCp1251(reader.line().Text);
        first = false;
    }
    // Loading stays out of the undo history, so undoing cannot take the user back to an empty box.
    ui->memFile->setUndoRedoEnabled(false);
    ui->memFile->setPlainText(text);
    ui->memFile->setUndoRedoEnabled(true);
    m_modified = false;

    // Connected after the text is set; otherwise loading would itself mark the file as modified.
    connect(ui->memFile, &QPlainTextEdit::textChanged, this, &TfrmFileEditor::memFileChange);
    connect(ui->Button2, &QPushButton::clicked, this, &TfrmFileEditor::Button2Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TfrmFileEditor::reject);
}

TfrmFileEditor::~TfrmFileEditor() = default;

void TfrmFileEditor::memFileChange()
{
    m_modified = true;
}

void TfrmFileEditor::Save()
{
    const QTextDocument* document = ui->memFile->document();
    QByteArray bytes;
    // Room for one byte per character plus CR LF per block. "ab" and "c" count 5 characters with
    // their block separators, so 9 bytes are reserved and 7 used.
    bytes.reserve(document->characterCount() + 2 * document->blockCount());
    // An empty document is a file of no lines. Block texts keep the characters (a no-break space among
    // them) that the document's plain-text form would change.
    if (!(document->blockCount() == 1 && document->firstBlock().text().isEmpty())) {
        for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
            bytes += text::toCp1251(block.text());
            bytes += "\r\n";
        }
    }
    QString reason;
    if (!text::saveWholeFile(m_filePath, bytes, &reason))
        throw EVetlan(QStringLiteral("Не удалось сохранить файл %1: %2").arg(m_filePath, reason));
    // Reached after a successful write; a failed one throws above and leaves the edits marked as
    // unsaved.
    m_modified = false;
}

void TfrmFileEditor::Button2Click()
{
    try {
        Save();
    } catch (const EVetlan& e) {
        WriteLog(e.message());
        ShowErrorText(e.message());
    }
}

bool TfrmFileEditor::FormCloseQuery()
{
    if (!m_modified)
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Внимание"),
                    QStringLiteral("Файл был изменен. Сохранить изменения?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    switch (box.exec()) {
    case QMessageBox::Yes:
        try {
            Save();
            return true;
        } catch (const EVetlan& e) {
            // The edits would be lost with the window: it stays open.
            WriteLog(e.message());
            ShowErrorText(e.message());
            return false;
        }
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void TfrmFileEditor::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

bool TfrmFileEditor::LocateDocument(const QString& documentId)
{
    const QString key = QStringLiteral("ИДДОК");
    const QTextDocument* document = ui->memFile->document();
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // The key is compared without regard to case or surrounding spaces, the value exactly
        // after trimming: "иддок : 15 " matches "15" but not "015".
        if (colon < 0 || line.left(colon).trimmed().toUpper() != key ||
            line.mid(colon + 1).trimmed() != documentId)
            continue;
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        ui->memFile->setTextCursor(cursor);
        // Kept because the scroll below may come before the window has its final size; showEvent
        // repeats it.
        m_topLine = block.blockNumber();
        scrollToTopLine();
        return true;
    }
    return false;
}

void TfrmFileEditor::scrollToTopLine()
{
    // Lines do not wrap, so the scroll bar counts lines.
    if (m_topLine >= 0)
        ui->memFile->verticalScrollBar()->setValue(m_topLine);
}

void TfrmFileEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    scrollToTopLine();
}
