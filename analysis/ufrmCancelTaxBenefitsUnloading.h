#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QPushButton;
class TDbContext;

// The stamp of one register row; a null date or an empty name while it is not unloaded.
struct TUnloadingStamp
{
    QDate date;
    QString fileName;
};

// The items of the cancel dialog's lists, an empty one first, each value once in the rows' order: the
// dates of the rows of that file (every file when empty), and the files of that date (every date when
// null). Values are compared, never put into a filter text.
QStringList UnloadDateItems(const std::vector<TUnloadingStamp>& rows, const QString& fileName);
QStringList UnloadFileNameItems(const std::vector<TUnloadingStamp>& rows, const QDate& date);

// Chooses one unloading (its date and file) of the register to cancel; choosing in one list narrows
// the other.
class TfrmCancelTaxBenefitsUnloading : public QDialog
{
    Q_OBJECT
public:
    TfrmCancelTaxBenefitsUnloading(TDbContext& ctx, QWidget* parent = nullptr);

    // Selects the row's date and file where the lists hold them.
    void Preselect(const QDate& date, const QString& fileName);
    QDate unloadDate() const;
    QString fileName() const;

private:
    void FillUnloadDates(bool all);
    void FillUnloadFileNames(bool all);
    void cbbUnloadDateChange();
    void cbbFileNameChange();
    void updateOk();

    std::vector<TUnloadingStamp> m_rows;
    QComboBox* cbbUnloadDate;
    QComboBox* cbbFileName;
    QPushButton* btnOK;
};
