#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmFileEditor;
}

// Hand correction of a tax-service file, typically at a bad money value a check found. Created per use
// by its caller, shown modally and freed by the caller.
class TfrmFileEditor : public QDialog
{
    Q_OBJECT
public:
    // Loads the file line by line; throws EVetlan when it cannot be read.
    TfrmFileEditor(QWidget* owner, const QString& filePath);
    ~TfrmFileEditor() override;

    const QString& filePath() const { return m_filePath; }
    bool isModified() const { return m_modified; }

    // Writes every line back in Windows-1251, each ending with CR LF, through a temporary file that takes
    // the file's place only once it is whole. Throws EVetlan when that fails; the file is then as it was.
    void Save();
    // Selects the "ИДДОК" line of the document and scrolls it to the top; false when the file has none.
    bool LocateDocument(const QString& documentId);
    // Whether the window may close; with unsaved changes it asks whether to save them.
    bool FormCloseQuery();
    // "Закрыть", Esc and the window's close box: closes with the cancel result once FormCloseQuery agrees.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void memFileChange();
    void Button2Click();
    void scrollToTopLine();

    std::unique_ptr<Ui::TfrmFileEditor> ui;
    QString m_filePath;
    bool m_modified = false;
    int m_topLine = -1; // the line LocateDocument brings to the top once the window has its size
    bool m_centred = false;
};
