/*
 * Collects the sender, the period and the signatory for an unloading, checks them, asks for a
 * folder and calls Unload, which a derived dialog supplies. The inputs start from
 * ReadUnloadingParams and are read back by params when the user continues. Through host, the
 * unloading gets the time, the application version and the question about replacing a file. The
 * dialog is accepted after a successful unloading and otherwise stays open for another try.
 */
#include "analysis/ufrmUnloadingParams.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_System.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// The name, caption and year label come from the derived dialog; the rest of the form is common.
TfrmUnloadingParams::TfrmUnloadingParams(TVetlanState& state, const char* name, const QString& caption,
                                         const QString& yearLabel, QWidget* parent)
    : QDialog(parent), m_state(state)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setMinimumWidth(640);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // The number is the input's length limit in characters. It is not a check of the content,
    // which is left to CheckUnloadingParams.
    edtName = edit("edtName", 160);
    // The name's label is long: the field takes the whole width below it rather than being squeezed.
    form->addRow(new QLabel(
        QStringLiteral("Наименование отправителя (наименование органа государственной власти)"), this));
    form->addRow(edtName);
    edtINN = edit("edtINN", 10);
    form->addRow(QStringLiteral("ИНН"), edtINN);
    edtKPP = edit("edtKPP", 9);
    form->addRow(QStringLiteral("КПП"), edtKPP);
    edtPhone = edit("edtPhone", 20);
    form->addRow(QStringLiteral("Телефон отправителя"), edtPhone);
    edtSONO = edit("edtSONO", 4);
    form->addRow(QStringLiteral("Идентификатор получателя  (по СОНО)"), edtSONO);
    edtYear = edit("edtYear", 4);
    form->addRow(yearLabel, edtYear);
    cbbMonth = new QComboBox(this);
    cbbMonth->setObjectName(QStringLiteral("cbbMonth"));
    // The order of the months matters, as the parameters hold the position in this list and not
    // the name.
    for (const char* month : {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август",
                              "сентябрь", "октябрь", "ноябрь", "декабрь"})
        cbbMonth->addItem(QString::fromUtf8(month));
    form->addRow(QStringLiteral("Отчётный месяц"), cbbMonth);
    edtNum = edit("edtNum", 3);
    form->addRow(QStringLiteral("Порядковый номер файла за год"), edtNum);
    edtFIO = edit("edtFIO", 255);
    form->addRow(QStringLiteral("ФИО"), edtFIO);
    edtJobtitle = edit("edtJobtitle", 255);
    form->addRow(QStringLiteral("Должность"), edtJobtitle);
    column->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    btnSave = buttons->addButton(QStringLiteral("Продолжить"), QDialogButtonBox::AcceptRole);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    column->addWidget(buttons);
    // Tied to the button's click and not to accept, so pressing it does not close the dialog by
    // itself.
    connect(btnSave, &QPushButton::clicked, this, &TfrmUnloadingParams::btnSaveClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Kept in a member, so the way of choosing a folder can be replaced without touching
    // btnSaveClick. An empty string means the user cancelled.
    askFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Выберите папку для файлов"));
    };
    // Passed as a function, so the time is taken when the unloading asks for it and not when the
    // dialog opens.
    host.now = [] {
        return QDateTime::currentDateTime();
    };
    host.appVersion = GetAppVersion();
    // No is the default button, so pressing Enter or closing the question keeps the existing file.
    host.replaceExisting = [this](const QString& fileName) {
        return QMessageBox::question(
                   this, QStringLiteral("Внимание"),
                   QStringLiteral("Файл %1 уже есть в этой папке. Заменить его?").arg(fileName),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    // Comes last, since it writes into the inputs made above.
    FormCreate();
}

// The limit also applies to text set by the program: with a limit of 4, a stored value of 5
// characters loses its last one.
QLineEdit* TfrmUnloadingParams::edit(const char* objectName, int maxLength)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(objectName));
    e->setMaxLength(maxLength);
    return e;
}

// The current date is passed along with the database context for reading the starting values.
void TfrmUnloadingParams::FormCreate()
{
    const TUnloadingParams p = ReadUnloadingParams(m_state.ctx, QDate::currentDate());
    edtName->setText(p.name);
    edtINN->setText(p.inn);
    edtKPP->setText(p.kpp);
    edtPhone->setText(p.phone);
    edtSONO->setText(p.sono);
    edtYear->setText(p.year);
    edtNum->setText(p.num);
    edtFIO->setText(p.fio);
    edtJobtitle->setText(p.jobTitle);
    // Months count from 0: 0 selects январь and 11 selects декабрь.
    cbbMonth->setCurrentIndex(p.month);
}

// The reverse of FormCreate, so a parameter added to one needs its line in the other. Texts are
// taken as typed, without trimming.
TUnloadingParams TfrmUnloadingParams::params() const
{
    TUnloadingParams p;
    p.name = edtName->text();
    p.inn = edtINN->text();
    p.kpp = edtKPP->text();
    p.phone = edtPhone->text();
    p.sono = edtSONO->text();
    p.year = edtYear->text();
    p.num = edtNum->text();
    p.fio = edtFIO->text();
    p.jobTitle = edtJobtitle->text();
    // Gives the same count from 0 that FormCreate sets, so a code that needs calendar months must
    // add 1.
    p.month = cbbMonth->currentIndex();
    return p;
}

void TfrmUnloadingParams::btnSaveClick()
{
    // One snapshot serves both the check and the unloading, so what is written is what was
    // checked.
    const TUnloadingParams p = params();
    // An empty string means the parameters passed; otherwise it is the text to show, and the user
    // can correct the inputs.
    if (const QString refused = CheckUnloadingParams(p); !refused.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Внимание"), refused);
        return;
    }
    // An exception from the folder choice or the unloading skips accept, so the inputs are still
    // there for another attempt.
    try {
        const QString folder = askFolder();
        // The test for an empty folder comes first, so a cancelled choice never reaches Unload.
        if (folder.isEmpty() || !Unload(p, folder))
            return;
        accept();
    } catch (const std::exception& e) {
        HandleException(this, e);
    }
}
