/*
 * Edits one territory together with two things kept outside its row: the administration's address
 * and the list of settlement codes. The address dialog writes its own table at once, so the card
 * remembers which address rows it inserted and which one it was opened with. Saving deletes those
 * the record no longer refers to, and leaving the card deletes the ones it made in vain. A save
 * also refuses an ОКАТО code held by another territory and adds the code to the territory's
 * settlements when it is not there yet.
 */
#include "refbooks/ufrmNhiOKTMO.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uVetlanApplication.h"
#include "platform/grid/DbCheckBox.h"
#include "platform/grid/DbLineEdit.h"
#include "refbooks/uAddress.h"
#include "refbooks/uOKATOs.h"
#include "refbooks/uOKTMORules.h"
#include "refbooks/ufrmAddress.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kAddressId = QStringLiteral("ADDRESS_ID");

// A button that mirrors an action: a click triggers it, and its changed signal carries the enabled
// state over.
QPushButton* commandButton(QAction* action, QWidget* parent)
{
    auto* b = new QPushButton(action->text(), parent);
    // Drops the "act" prefix: actOKATOs gives btnOKATOs.
    b->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    b->setToolTip(action->toolTip());
    // Keeps Enter in a field from pressing this button, as dialogs make their push buttons
    // auto-default.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, b, [action, b] { b->setEnabled(action->isEnabled()); });
    return b;
}

// Compares as trimmed text, so a number and the same number held as a string are equal. A null
// value gives an empty text, so two nulls are equal as well.
bool sameId(const fb::Value& a, const fb::Value& b)
{
    return a.toString().trimmed() == b.toString().trimmed();
}

} // namespace

TfrmNhiOKTMO::TfrmNhiOKTMO(TDbContext& ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : TfrmEditRecordForm(&ctx, owner, noCliches, dataSet), m_ctx(ctx)
{
    setObjectName(QStringLiteral("frmNhiOKTMO"));
    setWindowTitle(QStringLiteral("Муниципальное образование"));
    SetUpOKATODataSet(ctx, fibdsOKATO);

    actOKATOs = new QAction(QStringLiteral("Список НП МО"), this);
    actOKATOs->setObjectName(QStringLiteral("actOKATOs"));
    actEditAddress = new QAction(QStringLiteral("Изменить"), this);
    actEditAddress->setObjectName(QStringLiteral("actEditAddress"));
    actEditAddress->setToolTip(QStringLiteral("Изменить адрес"));
    // Wraps a command so that its exceptions end in the error box and do not pass through Qt's
    // signal delivery.
    const auto guarded = [this](void (TfrmNhiOKTMO::*step)()) {
        return [this, step] {
            try {
                (this->*step)();
            } catch (const std::exception& e) {
                HandleException(this, e);
            }
        };
    };
    connect(actOKATOs, &QAction::triggered, this, guarded(&TfrmNhiOKTMO::actOKATOsExecute));
    connect(actEditAddress, &QAction::triggered, this, guarded(&TfrmNhiOKTMO::actEditAddressExecute));

    auto* layout = new QVBoxLayout(pnlPanel());
    // A maxLength of 0 sets no limit, and a null form leaves the placing to the caller, as the
    // address line below needs.
    const auto edit = [this](QFormLayout* form, const char* field, const QString& label, int maxLength) {
        auto* e = new grid::DbLineEdit(pnlPanel());
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
        e->setDataField(QString::fromLatin1(field));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        if (form)
            form->addRow(label, e);
        return e;
    };

    auto* territory = new QGroupBox(QStringLiteral(" Муниципальное образование "), pnlPanel());
    auto* tf = new QFormLayout(territory);
    edtOKTMO_CODE = edit(tf, "OKTMO_CODE", QStringLiteral("Код по ОКТМО"), 14);
    edtOKTMO_CTRL_NUM = edit(tf, "OKTMO_CTRL_NUM", QStringLiteral("КЧ"), 5);
    edtKTMOV_CODE = edit(tf, "KTMOV_CODE", QStringLiteral("Код по КТМОВ"), 20);
    edtNAME = edit(tf, "NAME", QStringLiteral("Наименование"), 2000);
    edtOKATO_CODE = edit(tf, "OKATO_CODE", QStringLiteral("Код по ОКАТО"), 14);
    layout->addWidget(territory);

    auto* administration =
        new QGroupBox(QStringLiteral(" Администрация муниципального образования "), pnlPanel());
    auto* af = new QFormLayout(administration);
    edtADM_ADDRESS = edit(nullptr, "ADM_ADDRESS", {}, 0);
    // The text is composed from the structured address, so it may be changed only through the
    // address dialog.
    edtADM_ADDRESS->setReadOnly(true);
    auto* addressLine = new QHBoxLayout;
    addressLine->addWidget(edtADM_ADDRESS, 1);
    addressLine->addWidget(commandButton(actEditAddress, administration));
    af->addRow(QStringLiteral("Адрес администрации"), addressLine);
    edtEMAIL = edit(af, "EMAIL", QStringLiteral("Связь с администрацией"), 255);
    edtADM_KPP = edit(af, "ADM_KPP", QStringLiteral("КПП"), 20);
    edtADM_OGRN = edit(af, "ADM_OGRN", QStringLiteral("ОГРН"), 20);
    edtADM_INN = edit(af, "ADM_INN", QStringLiteral("ИНН"), 20);
    edtFIN_OKATO_CODE = edit(af, "FIN_OKATO_CODE", QStringLiteral("ОКТМО финоргана"), 14);
    layout->addWidget(administration);

    auto* bottom = new QHBoxLayout;
    chkIS_ACTIVE = new grid::DbCheckBox(pnlPanel());
    chkIS_ACTIVE->setObjectName(QStringLiteral("chkIS_ACTIVE"));
    chkIS_ACTIVE->setDataField(QStringLiteral("IS_ACTIVE"));
    chkIS_ACTIVE->setText(QStringLiteral("Действует"));
    bottom->addWidget(chkIS_ACTIVE);
    bottom->addStretch();
    bottom->addWidget(commandButton(actOKATOs, pnlPanel()));
    layout->addLayout(bottom);
    resize(620, sizeHint().height());
}

TfrmNhiOKTMO::~TfrmNhiOKTMO() = default;

// Looks among the card's direct children only; the actions are made with the card as their parent.
QAction* TfrmNhiOKTMO::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TfrmNhiOKTMO::showEvent(QShowEvent* event)
{
    TfrmEditRecordForm::showEvent(event);
    // Window system shows, such as restoring a minimised window, must not forget the rows inserted
    // since the card was opened.
    if (event->spontaneous())
        return;
    // The address the record came with. actSaveExecute deletes its row if the saved record refers
    // to another one or to none.
    m_shownAddressId = dataSet().isActive() && dataSet().fieldIndex(kAddressId) >= 0
                           ? dataSet().value(kAddressId)
                           : fb::Value();
    m_insertedAddresses.clear();
    alEditRecordUpdate();
}

void TfrmNhiOKTMO::alEditRecordUpdate()
{
    // A territory not yet saved has no settlements to keep.
    actOKATOs->setEnabled(dataSet().state() == fb::DataSet::State::Edit);
    // The address command writes to the record's fields, so it needs a record that is being edited
    // or inserted.
    actEditAddress->setEnabled(dataSet().state() == fb::DataSet::State::Edit ||
                               dataSet().state() == fb::DataSet::State::Insert);
}

void TfrmNhiOKTMO::actOKATOsExecute()
{
    ShowTerritoryOKATOs(m_ctx, this, fibdsOKATO, dataSet().value(QStringLiteral("ID")), 1);
}

void TfrmNhiOKTMO::actSaveExecute()
{
    fb::DataSet& ds = dataSet();
    const fb::Value id = ds.value(QStringLiteral("ID"));
    const QString okato = ds.value(QStringLiteral("OKATO_CODE")).toString().trimmed();
    // Checked before anything is written. A non-null result is another territory holding the code;
    // the card then stays open with the code field focused.
    const fb::Value owner = OKATOOwnerElsewhere(m_ctx, okato, id);
    if (!owner.isNull()) {
        QMessageBox::critical(this, QStringLiteral("Внимание"), OKATOTakenMessage(m_ctx, owner));
        edtOKATO_CODE->setFocus();
        return;
    }
    // These values and the address ID are taken before the base save; the steps after it work with
    // the copies.
    const QString oktmo = ds.value(QStringLiteral("OKTMO_CODE")).toString();
    const QString name = ds.value(QStringLiteral("NAME")).toString();
    const fb::Value addressId = ds.value(kAddressId);
    TfrmEditRecordForm::actSaveExecute();
    if (ds.state() != fb::DataSet::State::Browse)
        return; // a problem of an editor kept the card open

    // Example: the card opened with address 5, the user made 7, cleared it and made 9. The record
    // now refers to 9, so 7 and 5 are deleted. With the address left alone, 5 is both released and
    // kept, and nothing is deleted.
    std::vector<fb::Value> released = m_insertedAddresses;
    released.push_back(m_shownAddressId);
    m_insertedAddresses.clear();
    // Done only after the record is saved, so no address row is deleted while the stored territory
    // may still refer to it.
    deleteAddresses(released, addressId);
    if (okato.isEmpty())
        return;
    // The territory has its own code once: a settlement of it already holding the code is kept.
    fb::DataSet own;
    OpenNamedDataSet(m_ctx, own, QStringLiteral("NhiOKTMO_BY_OKATO"), {okato + QLatin1Char(' ')});
    // When the query could not be opened, nothing is inserted, as it is then unknown whether the
    // code is there.
    if (own.isActive() && own.isEmpty())
        ExecNamedQueryOnce(m_ctx, QStringLiteral("InsertOKATO"), {oktmo, FormatSettlementCode(okato), name});
}

void TfrmNhiOKTMO::reject()
{
    // The address rows this card made belong to no territory when it is left unsaved.
    std::vector<fb::Value> made = std::move(m_insertedAddresses);
    m_insertedAddresses.clear();
    // The base runs first, so that the ADDRESS_ID read below is the one the record has after
    // leaving the card, not the one set by the address dialog.
    TfrmEditRecordForm::reject();
    deleteAddresses(made, dataSet().isActive() ? dataSet().value(kAddressId) : fb::Value());
}

void TfrmNhiOKTMO::deleteAddresses(const std::vector<fb::Value>& ids, const fb::Value& keep)
{
    for (const fb::Value& id : ids) {
        // A null ID comes from a territory opened without an address. The ID to keep is skipped
        // because the record still refers to it.
        if (id.isNull() || sameId(id, keep))
            continue;
        // The try is inside the loop, so one row that cannot be deleted does not keep the others
        // from being tried.
        try {
            ExecNamedQueryOnce(m_ctx, QStringLiteral("Delete_Address"), {id});
        } catch (const std::exception& e) {
            // The row stays without a referrer: nothing the user has to act on.
            WriteLog(QStringLiteral("Address row ") + id.toString() + QStringLiteral(" not deleted: ") +
                     ErrorMessage(e));
        }
    }
}

// Loads the address row, or makes a new record from the one-line text, shows the dialog and
// carries the result back into the territory's fields. Those fields are stored only with the
// card's own save.
void TfrmNhiOKTMO::actEditAddressExecute()
{
    fb::DataSet& ds = dataSet();
    TfrmAddress dialog(m_ctx, this);
    // Closes the address data set on every way out, including cancelling and exceptions.
    struct Closer
    {
        fb::DataSet& ds;
        ~Closer() { ds.close(); }
    } closer{fibdsAddress};
    OpenNamedDataSet(m_ctx, fibdsAddress, QStringLiteral("NhiOKTMOAddress"), {ds.value(kAddressId)});
    // The data set is opened by a query, and the edit and post in writeAddress need to know which
    // table to update.
    fibdsAddress.setUpdateTable(QStringLiteral("ADDRESS_TBL"));
    const bool found = fibdsAddress.isActive() && !fibdsAddress.isEmpty();
    TAddress& a = dialog.address;
    if (!found) {
        // The new row's ID is fixed before the dialog, as the insert and the territory's
        // ADDRESS_ID must both use it.
        a.ID = NewRecordId();
        const QString flat = ds.value(QStringLiteral("ADM_ADDRESS")).toString();
        if (!flat.isEmpty()) {
            // Parsing is a help only: if it throws, the error is logged and shown, and the dialog
            // still opens with whatever was filled in by then.
            try {
                ParseAddress(
                    flat, a,
                    [this](TAddressBook book, const QString& code) {
                        return GetIdByCode(m_ctx, AddressBookTable(book), QStringLiteral("ID"), code, false,
                                           true);
                    },
                    [](const QString& message) { ShowErrorText(message); });
            } catch (const std::exception& e) {
                WriteLog(QStringLiteral("Address not parsed: ") + ErrorMessage(e));
                ShowErrorText(
                    QStringLiteral("При отображении адреса произошла ошибка. Проверьте корректность "
                                   "заполнения реквизитов адреса."));
            }
        }
    } else {
        const auto text = [this](const char* field) {
            return fibdsAddress.value(QString::fromLatin1(field)).toString();
        };
        const auto id = [this](const char* field) {
            return fibdsAddress.value(QString::fromLatin1(field));
        };
        // The values are matched by position, so their order must follow the members of TAddress.
        a = {id("ID"),           text("COUNTRY"),        text("POST_CODE"),
             id("REGION_ID"),    id("DISTRICT_TYPE_ID"), text("DISTRICT"),
             id("CITY_TYPE_ID"), text("CITY"),           id("SETTLEMENT_TYPE_ID"),
             text("SETTLEMENT"), text("PLAN_STR"),       id("STREET_TYPE_ID"),
             text("STREET"),     text("HOUSE"),          text("BUILDING"),
             text("FLAT"),       text("UNIQUE_ID")};
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A cleared address is not written at all. The territory loses its text and its reference, and
    // the old row stays until actSaveExecute finds it unreferenced and deletes it.
    if (!a.cleared)
        writeAddress(found, a);
    if (a.cleared) {
        ds.setValue(QStringLiteral("ADM_ADDRESS"), fb::Value());
        ds.setValue(kAddressId, fb::Value());
    } else {
        ds.setValue(
            QStringLiteral("ADM_ADDRESS"), ComposeAddress(a, [this](TAddressBook book, const fb::Value& id) {
                // A type that was not chosen gives an empty code without a query.
                return id.isNull() ? QString()
                                   : GetFieldById(m_ctx, AddressBookTable(book), QStringLiteral("CODE"), id)
                                         .toString();
            }));
    }
    // The value was set on the data set, past the editor, so the editor is told to read it again.
    edtADM_ADDRESS->readField();
}

// Inserts or updates the address row. Errors are shown and not thrown, so the caller goes on after
// a failure.
void TfrmNhiOKTMO::writeAddress(bool found, const TAddress& a)
{
    // One order serves both ways: the parameters of InsertOKTMOAddress and the field positions of
    // the opened address query. A change here has to be made in both queries. Empty texts go
    // through TextOrNull.
    const std::vector<fb::Value> values = {
        a.ID,
        TextOrNull(a.COUNTRY),
        TextOrNull(a.POST_CODE),
        a.REGION_ID,
        a.DISTRICT_TYPE_ID,
        TextOrNull(a.DISTRICT),
        a.CITY_TYPE_ID,
        TextOrNull(a.CITY),
        a.SETTLEMENT_TYPE_ID,
        TextOrNull(a.SETTLEMENT),
        TextOrNull(a.PLAN_STR),
        a.STREET_TYPE_ID,
        TextOrNull(a.STREET),
        TextOrNull(a.HOUSE),
        TextOrNull(a.BUILDING),
        TextOrNull(a.FLAT),
        TextOrNull(a.UNIQUE_ID),
    };
    try {
        if (!found) {
            // If this throws, the two lines below are skipped: the territory keeps its former
            // ADDRESS_ID and the card has no row to clean up.
            ExecNamedQueryOnce(m_ctx, QStringLiteral("InsertOKTMOAddress"), values);
            // Only a row that is there may be referred to.
            m_insertedAddresses.push_back(a.ID);
            dataSet().setValue(kAddressId, a.ID);
        } else {
            fibdsAddress.edit();
            // Position 0 is the ID, which an update must not change. Of the 17 values, 1 to 16 are
            // set; values[3], for example, goes to the region field.
            for (int field = 1; field < static_cast<int>(values.size()); ++field)
                fibdsAddress.setValue(field, values[field]);
            fibdsAddress.post();
        }
    } catch (const std::exception& e) {
        // Drops a half-made edit of the address row before the message is shown.
        fibdsAddress.cancel();
        ShowErrorText(ErrorMessage(e));
    }
}
