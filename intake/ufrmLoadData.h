#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace Ui {
class TfrmLoadData;
}
class TDbContext;
class IOktmoRecoding;
struct TLoadOrder;

// The reporting period and state date a folder's files give: the month before the files' month, the
// first day of the files' month.
struct TLoadPeriod
{
    QDate stateDate;
    int year = 0, month = 0;
};
// Of the "DD.MM.YYYY" text the files give; an invalid state date when the text is no date.
TLoadPeriod LoadPeriodOf(const QString& filesStateDate);

// Whether the setting asks for the load on the GUI thread.
bool SimpleLoadingChosen(const QString& setting);

// The dialog that starts the load of a month's folder.
class TfrmLoadData : public QDialog
{
    Q_OBJECT
public:
    TfrmLoadData(TDbContext& ctx, IOktmoRecoding& recoding, QWidget* parent = nullptr);
    ~TfrmLoadData() override;

    // What "Обзор..." does once a folder is chosen (empty: cancelled).
    void selectDirectory(const QString& folder);
    // The resource of the last load that ended loaded; empty before.
    const QString& lastResourceId() const { return m_resourceId; }
    // Shows the protocol of a resource: the load protocol's preview unless replaced.
    std::function<void(const QString& resourceId)> showProtocol;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void btnSelectDirClick();
    void btnLoadClick();
    void btnProtocolClick();
    void dtStateDateChange(const QDate& date);
    void detailChanged();
    // False, with the reason logged, when a file is not registered, already loaded or unreadable.
    bool AllFilesControlled();
    // Refuses a period or state date that already has contents; true when the load may go on.
    bool periodIsFree();
    void saveReceiver();
    TLoadOrder loadOrder() const;
    QString prefix() const;
    void closeBalloon();
    void showBalloon();

    std::unique_ptr<Ui::TfrmLoadData> ui;
    TDbContext& m_ctx;
    IOktmoRecoding& m_recoding;
    QString m_resourceId;
    QTimer m_tmToolTip;
    QPointer<QWidget> m_balloon;
};
