/*
 * Holds the fixed table of parameters a query can ask about, each with its dialog and filter, and
 * finds a row by name.
 */
#include "core/uParameterQuestion.h"

namespace {

// In LIKE each "_" is one character: of the 20, positions 9 to 17 must be zeros, as in
// 18210102000000000110.
const QString kIncomeItem = QStringLiteral("(CODE like '________000000000___')");
// Here positions 7 to 17 must be zeros, so 18210100000000000110 passes and 18210102000000000110
// does not.
const QString kSubsection = QStringLiteral("(CODE like '______00000000000___')");
// Keeps codes whose last group is 000, such as "46 610 000"; the pattern counts the spaces too.
const QString kDistrict = QStringLiteral("(OKTMO_CODE like '__ ___ 000')");

} // namespace

const std::vector<TParameterQuestion>& ParameterQuestions()
{
    using C = TParameterChoice;
    // Built on the first call and not changed afterwards, so the pointers FindParameterQuestion
    // returns into it stay valid while the program runs.
    static const std::vector<TParameterQuestion> parameters{
        {QStringLiteral("RESOURCE_ID"), C::Resource, QStringLiteral("Информационный ресурс"), {}, true},
        {QStringLiteral("PREV_RESOURCE_ID"),
         C::Resource,
         QStringLiteral("Предыдущий информационный ресурс"),
         {},
         true},
        {QStringLiteral("KBK_ID"), C::Kbk, {}, {}, true},
        {QStringLiteral("KBK_INCOME_ITEM_ID"), C::Kbk, {}, kIncomeItem, true},
        {QStringLiteral("KBK_SUBSECTION_ID"), C::Kbk, {}, kSubsection, true},
        {QStringLiteral("OKTMO_ID"), C::Oktmo, {}, {}, true},
        {QStringLiteral("DISTRICT_ID"),
         C::Oktmo,
         {},
         kDistrict + QStringLiteral(" and (not (OKTMO_CODE like '__ _00 ___'))"),
         true},
        {QStringLiteral("STATUS_ID"), C::Status, {}, {}, true},
        {QStringLiteral("CATEGORY_ID"), C::Category, {}, {}, true},
        {QStringLiteral("OKVED_ID"), C::Okved, {}, {}, true},
        {QStringLiteral("KBK_CODE"), C::Kbk, {}, {}, false},
        {QStringLiteral("KBK_INCOME_ITEM_CODE"), C::Kbk, {}, kIncomeItem, false},
        {QStringLiteral("KBK_SUBSECTION_CODE"), C::Kbk, {}, kSubsection, false},
        {QStringLiteral("OKTMO_CODE"), C::Oktmo, {}, {}, false},
        {QStringLiteral("DISTRICT_CODE"), C::Oktmo, {}, kDistrict, false},
        // NN NNN of NN NNN NNN
        {QStringLiteral("DISTRICT_CODE000"), C::Oktmo, {}, kDistrict, false, 6},
        {QStringLiteral("STATUS_CODE"), C::Status, {}, {}, false},
        {QStringLiteral("CATEGORY_CODE"), C::Category, {}, {}, false},
        {QStringLiteral("OKVED_CODE"), C::Okved, {}, {}, false},
        {QStringLiteral("LIMIT"), C::Limit, {}, {}, false},
    };
    return parameters;
}

const TParameterQuestion* FindParameterQuestion(const QString& name)
{
    // The whole name must match, so DISTRICT_CODE does not find DISTRICT_CODE000.
    for (const TParameterQuestion& p : ParameterQuestions())
        if (p.Name == name)
            return &p;
    return nullptr;
}
