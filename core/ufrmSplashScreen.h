#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmSplashScreen;
}

// The window shown while the program starts.
class TfrmSplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSplashScreen(QWidget* owner);
    ~TfrmSplashScreen() override;

    // The first run's note in place of the loading line.
    void showFirstLoadNote();
    QString loadingText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tick();

    std::unique_ptr<Ui::TfrmSplashScreen> ui;
    QTimer m_timer;
};
