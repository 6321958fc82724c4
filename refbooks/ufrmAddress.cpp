/*
 * Edits a structured address held in the dialog's own record. The constructor opens the books,
 * creates the editors and lays them out; showing the dialog copies the record into the editors.
 * Saving copies them back, normalises the record and accepts, while cancelling leaves the record
 * as it was given. The caller therefore fills the record before the dialog is shown and reads it
 * only after acceptance.
 */
#include "refbooks/ufrmAddress.h"

#include "core/uCommonProcs_NamedQuery.h"
#include "platform/grid/DbLookupCombo.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmAddress::TfrmAddress(TDbContext& ctx, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmAddress"));
    setWindowTitle(QStringLiteral("Адрес"));
    // Opened before the lookups are made, since each lookup is handed its book on creation.
    const std::pair<fb::DataSet*, const char*> books[] = {{&fibdsRegions, "NhiRegions"},
                                                          {&fibdsDistrictTypes, "NhiDistrictTypes"},
                                                          {&fibdsSettlementTypes, "NhiSettlementTypes"},
                                                          {&fibdsStreetTypes, "NhiStreetTypes"},
                                                          {&fibdsCityTypes, "NhiCityTypes"}};
    for (const auto& [ds, query] : books)
        OpenNamedDataSet(ctx, *ds, QString::fromLatin1(query), {});

    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    layout->addLayout(g);
    int row = 0;
    // Creates an editor without placing it; line() puts it into the grid later.
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // The key is the book's ID while the user sees code and name, so keyValue can go into the
    // record's ID fields as it is.
    const auto lookup = [this](const char* name, fb::DataSet& list) {
        auto* c = new grid::DbLookupCombo(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setKeyField(QStringLiteral("ID"));
        c->setListFields(QStringLiteral("CODE;NAME"));
        c->setColumnTitles({QStringLiteral("Код"), QStringLiteral("Наименование")});
        c->setListDataSet(&list);
        c->setMinimumWidth(110);
        return c;
    };
    // The row counter is shared by reference and moves on with each call, so the order of the
    // calls is the order on the screen. An editor without a type lookup spans columns 1 and 2,
    // which keeps the right edges in line.
    const auto line = [&](const QString& label, QWidget* first, QWidget* second = nullptr) {
        g->addWidget(new QLabel(label, this), row, 0);
        if (second) {
            g->addWidget(first, row, 1);
            g->addWidget(second, row, 2);
        } else {
            g->addWidget(first, row, 1, 1, 2);
        }
        ++row;
    };
    // Qt's default tab order follows creation, so the editors are created in the order of the rows
    // below, each type lookup straight after its text.
    edtCountry = edit("edtCountry");
    // QLineEdit applies the limit to setText as well as to typing.
    edtCountry->setMaxLength(3);
    cbbRegion = lookup("cbbRegion", fibdsRegions);
    edtPostCode = edit("edtPostCode");
    edtDistrict = edit("edtDistrict");
    cbbDistrictType = lookup("cbbDistrictType", fibdsDistrictTypes);
    edtCity = edit("edtCity");
    cbbCityType = lookup("cbbCityType", fibdsCityTypes);
    edtSettlement = edit("edtSettlement");
    cbbSettlementType = lookup("cbbSettlementType", fibdsSettlementTypes);
    edtPLAN_STR = edit("edtPLAN_STR");
    edtStreet = edit("edtStreet");
    cbbStreetType = lookup("cbbStreetType", fibdsStreetTypes);
    edtHouse = edit("edtHouse");
    edtBuilding = edit("edtBuilding");
    edtFlat = edit("edtFlat");
    edtUNIQUE_ID = edit("edtUNIQUE_ID");

    line(QStringLiteral("Страна"), edtCountry);
    line(QStringLiteral("Регион"), cbbRegion);
    line(QStringLiteral("Почтовый индекс"), edtPostCode);
    line(QStringLiteral("Муниципальное образование"), edtDistrict, cbbDistrictType);
    line(QStringLiteral("Единица АТД"), edtCity, cbbCityType);
    line(QStringLiteral("Населенный пункт"), edtSettlement, cbbSettlementType);
    line(QStringLiteral("Элемент планировочной структуры"), edtPLAN_STR);
    line(QStringLiteral("Единица УДС"), edtStreet, cbbStreetType);
    line(QStringLiteral("Дом (корпус)"), edtHouse);
    line(QStringLiteral("Квартира"), edtBuilding);
    line(QStringLiteral("Кабинет"), edtFlat);
    line(QStringLiteral("Уникальный идентификтор"), edtUNIQUE_ID);
    g->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    // The role only places the button: the box's accepted signal is not connected, and acceptance
    // goes through btnSaveClick.
    QPushButton* btnSave = buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::AcceptRole);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    QPushButton* btnCancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TfrmAddress::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, sizeHint().height());
}

TfrmAddress::~TfrmAddress() = default;

void TfrmAddress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Filling the editors then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmAddress::FormShow()
{
    const TAddress& a = address;
    // An empty country is offered as 643; the other texts have no default. The upper-cased text
    // reaches the record only when the user saves.
    edtCountry->setText(a.COUNTRY.isEmpty() ? QStringLiteral("643") : a.COUNTRY.toUpper());
    cbbRegion->setKeyValue(a.REGION_ID);
    cbbDistrictType->setKeyValue(a.DISTRICT_TYPE_ID);
    cbbCityType->setKeyValue(a.CITY_TYPE_ID);
    cbbSettlementType->setKeyValue(a.SETTLEMENT_TYPE_ID);
    cbbStreetType->setKeyValue(a.STREET_TYPE_ID);
    // The pairs hold pointers to the record's strings, so nothing is copied before the loop reads
    // them. A new text field has to be added both here and in btnSaveClick.
    const std::pair<QLineEdit*, const QString*> texts[] = {
        {edtPostCode, &a.POST_CODE},    {edtDistrict, &a.DISTRICT}, {edtCity, &a.CITY},
        {edtSettlement, &a.SETTLEMENT}, {edtPLAN_STR, &a.PLAN_STR}, {edtStreet, &a.STREET},
        {edtHouse, &a.HOUSE},           {edtBuilding, &a.BUILDING}, {edtFlat, &a.FLAT},
        {edtUNIQUE_ID, &a.UNIQUE_ID}};
    for (const auto& [edit, text] : texts)
        edit->setText(text->toUpper());
    edtPostCode->setFocus();
}

void TfrmAddress::btnSaveClick()
{
    // The pairs point into the record itself, so the loop below writes straight to its fields.
    TAddress& a = address;
    const std::pair<QLineEdit*, QString*> texts[] = {
        {edtCountry, &a.COUNTRY}, {edtPostCode, &a.POST_CODE},    {edtDistrict, &a.DISTRICT},
        {edtCity, &a.CITY},       {edtSettlement, &a.SETTLEMENT}, {edtPLAN_STR, &a.PLAN_STR},
        {edtStreet, &a.STREET},   {edtHouse, &a.HOUSE},           {edtBuilding, &a.BUILDING},
        {edtFlat, &a.FLAT},       {edtUNIQUE_ID, &a.UNIQUE_ID}};
    for (const auto& [edit, text] : texts)
        *text = edit->text();
    // The record's ID is not among the fields taken over: the caller has set it and uses it to
    // write the row.
    a.REGION_ID = cbbRegion->keyValue();
    a.DISTRICT_TYPE_ID = cbbDistrictType->keyValue();
    a.CITY_TYPE_ID = cbbCityType->keyValue();
    a.SETTLEMENT_TYPE_ID = cbbSettlementType->keyValue();
    a.STREET_TYPE_ID = cbbStreetType->keyValue();
    // Has to come before accept(): once exec() returns, the caller goes on to write the record and
    // compose its one-line text.
    NormaliseAddress(a);
    accept();
}
