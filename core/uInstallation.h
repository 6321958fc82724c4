#pragma once

#include <QString>

// Facts of the installation kept in Installation.ini beside the program: the maker's contacts
// shown on the splash, the support address of error reports, the status bar's fixed text.
struct TInstallation
{
    QString phone;
    QString email;
    QString web;
    QString supportEmail;
    QString statusText;

    static const TInstallation& get(); // read once
    static TInstallation read(const QString& iniFile);
};
