/*
 * Leads the user through the ticked documents, asking before each one after the first and offering
 * repeats.
 */
#include "analysis/uMonitoringRun.h"

void RunMonitoringDocuments(int ticked, IMonitoringRunHost& host)
{
    for (int document = 0; document < ticked; ++document) {
        // Selected before the question, so the user sees which document it concerns.
        host.select(document);
        if (document > 0 && !host.ask(QStringLiteral("Сформировать выбранный отчёт?      ")))
            continue;
        do
            host.produce(document);
        while (host.ask(QStringLiteral("Повторить формирование выбранного отчёта?      ")));
    }
    host.inform(QStringLiteral("По выбранным пунктам обработка завершена.      "));
}
