/*
 * Asks for one filter condition: a field, one of eight kinds of comparison and the values it
 * needs. The m_choices table ties each radio button to its kind and its edits, and both
 * EnableEdits and Kind work from it. Each change of field, kind or text ends in SetModified, which
 * enables OK only when the input is complete. The caller fills the fields with SetFields, then
 * reads Field, Kind and Input.
 */
#include "core/ufrmConditionFilter.h"

#include "ui_ufrmConditionFilter.h"

TfrmConditionFilter::TfrmConditionFilter(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmConditionFilter>())
{
    ui->setupUi(this);
    // Hidden because its value is not typed: SetModified works it out from the substring.
    ui->edtSubstrCount->hide();
    // The first edit of each entry gets the focus when its kind is chosen, so the order inside the
    // braces matters.
    m_choices = {
        {ui->rbGreater, TConditionKind::Greater, {ui->edtGreater}},
        {ui->rbLess, TConditionKind::Less, {ui->edtLess}},
        {ui->rbNotEqual, TConditionKind::NotEqual, {ui->edtNotEqual}},
        {ui->rbBitween, TConditionKind::Between, {ui->edtBitwGreater, ui->edtBitwLess}},
        {ui->rbLike, TConditionKind::Like, {ui->edtLike}},
        {ui->rbSymbolCount, TConditionKind::SymbolCount, {ui->edtSymbolCount}},
        {ui->rbSubstr, TConditionKind::Substr, {ui->edtSubstrFrom, ui->edtSubstr}},
        {ui->rbSpisok, TConditionKind::Spisok, {ui->edtSpisok}},
    };
    // toggled also fires for the button being switched off; acting only on the one switched on
    // runs EnableEdits once per choice.
    for (const Choice& c : m_choices)
        connect(c.radio, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                EnableEdits();
        });
    connect(ui->cbbField, &QComboBox::currentIndexChanged, this, &TfrmConditionFilter::SetModified);
    for (QLineEdit* edit : {ui->edtGreater, ui->edtLess, ui->edtNotEqual, ui->edtBitwGreater, ui->edtBitwLess,
                            ui->edtLike, ui->edtSymbolCount, ui->edtSubstr, ui->edtSubstrCount})
        connect(edit, &QLineEdit::textChanged, this, &TfrmConditionFilter::SetModified);
    connect(ui->edtSubstrFrom, &QSpinBox::textChanged, this, &TfrmConditionFilter::SetModified);
    connect(ui->edtSpisok, &QPlainTextEdit::textChanged, this, &TfrmConditionFilter::SetModified);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    EnableEdits();
}

TfrmConditionFilter::~TfrmConditionFilter() = default;

void TfrmConditionFilter::SetFields(std::vector<TConditionField> fields, int selected)
{
    m_fields = std::move(fields);
    // Clearing and refilling would run SetModified on a half-filled list, so it is called once at
    // the end instead. The combo's order must match m_fields, as Field uses its index there.
    const QSignalBlocker block(ui->cbbField);
    ui->cbbField->clear();
    for (const TConditionField& f : m_fields)
        ui->cbbField->addItem(f.caption);
    ui->cbbField->setCurrentIndex(selected);
    SetModified();
}

// Null when no field is selected. The pointer leads into m_fields, so it is good only until the
// next SetFields.
const TConditionField* TfrmConditionFilter::Field() const
{
    const int index = ui->cbbField->currentIndex();
    return index >= 0 && index < static_cast<int>(m_fields.size()) ? &m_fields[index] : nullptr;
}

TConditionKind TfrmConditionFilter::Kind() const
{
    for (const Choice& c : m_choices)
        if (c.radio->isChecked())
            return c.kind;
    return TConditionKind::Greater;
}

// Copies every edit, whatever the kind; Kind tells which of the values count.
TConditionInput TfrmConditionFilter::Input() const
{
    TConditionInput in;
    in.greater = ui->edtGreater->text();
    in.less = ui->edtLess->text();
    in.notEqual = ui->edtNotEqual->text();
    in.betweenFrom = ui->edtBitwGreater->text();
    in.betweenTo = ui->edtBitwLess->text();
    in.like = ui->edtLike->text();
    in.symbolCount = ui->edtSymbolCount->text();
    in.substrFrom = ui->edtSubstrFrom->cleanText();
    in.substrCount = ui->edtSubstrCount->text();
    in.substrText = ui->edtSubstr->text();
    in.spisok = ui->edtSpisok->toPlainText();
    return in;
}

bool TfrmConditionFilter::ApplyEnabled() const
{
    return ui->btnOK->isEnabled();
}

void TfrmConditionFilter::EnableEdits()
{
    for (const Choice& c : m_choices) {
        for (QWidget* edit : c.edits)
            edit->setEnabled(c.radio->isChecked());
        // The edit is enabled first, because a disabled widget cannot take the focus. While the
        // dialog is not yet visible, as in the constructor, the focus is left alone.
        if (c.radio->isChecked() && isVisible())
            c.edits.front()->setFocus();
    }
    SetModified();
}

void TfrmConditionFilter::SetModified()
{
    // The count follows the text: "abcd" gives 4. It is set before Input reads it, and blocked
    // because its own textChanged is connected to this method.
    if (Kind() == TConditionKind::Substr) {
        const QSignalBlocker block(ui->edtSubstrCount);
        ui->edtSubstrCount->setText(QString::number(ui->edtSubstr->text().size()));
    }
    const TConditionField* field = Field();
    // With no field selected the test stops at the null pointer and OK is disabled.
    ui->btnOK->setEnabled(field && ConditionInputComplete(Kind(), field->isText, Input()));
}
