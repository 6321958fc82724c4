#include "fuzz/FuzzTargets.h"
#include "platform/report/Error.h"
#include "platform/report/storage/TemplateXml.h"

#include <QByteArray>

#include <cstdlib>

int fuzz::templateXml(const std::uint8_t* data, std::size_t size)
{
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const report::Template t = report::readTemplate(xml, QStringLiteral("fuzz.fr3"));
        // What was read is written so that it reads again.
        const QByteArray written = report::writeTemplate(t);
        try {
            (void)report::readTemplate(written, QStringLiteral("written.fr3"));
        } catch (const report::Error&) {
            std::abort();
        }
    } catch (const report::Error&) {
        // Not a template of ours: the designer and the reports show the message.
    }
    return 0;
}
