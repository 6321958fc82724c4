/*
 * Reads the installation's facts from an ini file into a plain struct; get() does this on its
 * first call and hands out that one copy afterwards.
 */
#include "core/uInstallation.h"

#include "core/uCommonProcs_Files.h"
#include "platform/text/IniFile.h"

const TInstallation& TInstallation::get()
{
    static const TInstallation installation =
        read(ResolvePathNoCase(AppPath() + QStringLiteral("Installation.ini")));
    return installation;
}

TInstallation TInstallation::read(const QString& iniFile)
{
    const text::IniFile ini(iniFile);
    TInstallation i;
    i.phone = ini.readString(u"Contacts", u"Phone");
    i.email = ini.readString(u"Contacts", u"Email");
    i.web = ini.readString(u"Contacts", u"Web");
    // Email is the default here, so it has to be read first.
    i.supportEmail = ini.readString(u"Contacts", u"SupportEmail", i.email);
    i.statusText = ini.readString(u"StatusBar", u"Text");
    return i;
}
