#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmSplashScreen;
}
struct TInstallation;

// The window shown while the program starts.
class TfrmSplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplashScreen(QWidget* owner); // with this installation's contacts
    TfrmSplashScreen(QWidget* owner, const TInstallation& installation);
    ~TfrmSplashScreen() override;

    // The first run's note in place of the loading line.
    void showFirstLoadNote();
    QString loadingText() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tick();

    std::unique_ptr<Ui::TfrmSplashScreen> ui;
    QTimer m_timer;
    bool m_hadKeyboard = false;
    bool m_hiddenForDialog = false;
};
