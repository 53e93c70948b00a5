/*
 * Builds and runs the form that edits five fields of the output-settings record, reached through
 * member pointers so that one body of code serves header and footer alike. The derived class hands
 * in the ids and pointers; OnInitDialog must run after construction, as the constructor leaves the
 * size and position boxes empty. UpdateData carries the values between controls and record in
 * either direction, and the font button uses it both ways around the font choice.
 */
#include "print/ui/printheadfootdlg.h"

#include "print/ui/printsetdlg1head.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

CPrintHeadFootDlg::CPrintHeadFootDlg(CPrintSetDlg* setDlg, int templateId, int checkId, int fontEditId,
                                     const QString& checkText, Fields fields, QWidget* parent)
    : QDialog(parent), m_pSetDlg(setDlg), m_nCheckID(checkId), m_nFontEditID(fontEditId), m_fields(fields)
{
    setObjectName(QString::number(templateId));
    auto* form = new QFormLayout(this);
    auto* check = new QCheckBox(checkText, this);
    check->setObjectName(QString::number(checkId));
    form->addRow(check);
    auto* title = new QLineEdit(this);
    title->setObjectName(QString::number(IDC_TITLE));
    form->addRow(QStringLiteral("标题:"), title);
    auto* font = new QLineEdit(this);
    font->setObjectName(QString::number(fontEditId));
    font->setReadOnly(true);
    auto* fontButton = new QPushButton(QStringLiteral("字体"), this);
    fontButton->setObjectName(QString::number(IDC_FONT_BUTTON));
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(font);
    fontRow->addWidget(fontButton);
    form->addRow(fontRow);
    m_sizeBox = new QComboBox(this);
    m_sizeBox->setObjectName(QString::number(IDC_SIZE));
    form->addRow(QStringLiteral("大小:"), m_sizeBox);
    m_alignBox = new QComboBox(this);
    m_alignBox->setObjectName(QString::number(IDC_ALIGN));
    form->addRow(QStringLiteral("标题位置:"), m_alignBox);
    // clicked comes from the user and not from setChecked, so UpdateData(false) does not run
    // OnPrintCheck. The lambda calls the virtual method, so an override gets the click too.
    connect(check, &QCheckBox::clicked, this, [this] { OnPrintCheck(); });
    connect(fontButton, &QPushButton::clicked, this, &CPrintHeadFootDlg::OnFontButton);
}

QWidget* CPrintHeadFootDlg::GetDlgItem(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void CPrintHeadFootDlg::OnInitDialog()
{
    // The boxes are filled before UpdateData(false), since no index can be selected in an empty
    // box. The closing OnPrintCheck sets the enabled state, which UpdateData leaves alone.
    m_alignBox->clear();
    m_alignBox->addItems({QStringLiteral("左侧"), QStringLiteral("中间"), QStringLiteral("右侧")});
    m_sizeBox->clear();
    for (int size : CPrintSetDlg1Head::FontSizes()) m_sizeBox->addItem(QString::number(size));
    UpdateData(false);
    OnPrintCheck();
}

void CPrintHeadFootDlg::UpdateData(bool save)
{
    CPrintSetDlg& r = *m_pSetDlg;
    auto* check = qobject_cast<QCheckBox*>(GetDlgItem(m_nCheckID));
    auto* title = qobject_cast<QLineEdit*>(GetDlgItem(IDC_TITLE));
    auto* font = qobject_cast<QLineEdit*>(GetDlgItem(m_nFontEditID));
    if (save) {
        r.*m_fields.print = check->isChecked() ? 1 : 0;
        r.*m_fields.title = title->text();
        r.*m_fields.font = font->text();
        r.*m_fields.sizeIndex = m_sizeBox->currentIndex();
        r.*m_fields.align = m_alignBox->currentIndex();
        return;
    }
    check->setChecked(r.*m_fields.print != 0);
    title->setText(r.*m_fields.title);
    font->setText(r.*m_fields.font);
    m_sizeBox->setCurrentIndex(r.*m_fields.sizeIndex);
    m_alignBox->setCurrentIndex(r.*m_fields.align);
}

void CPrintHeadFootDlg::EnableControls()
{
    const bool on = qobject_cast<QCheckBox*>(GetDlgItem(m_nCheckID))->isChecked();
    // The font face field is left out: it is read-only and changes through the font button.
    for (int id : {int(IDC_TITLE), int(IDC_SIZE), int(IDC_ALIGN), int(IDC_FONT_BUTTON)}) GetDlgItem(id)->setEnabled(on);
}

void CPrintHeadFootDlg::OnPrintCheck()
{
    EnableControls();
}

int CPrintHeadFootDlg::SizeIndexFor(int pointSize)
{
    // lower_bound needs the sizes in ascending order. With 72 as the last size, 80 finds no place
    // and gets the last index; a font sized in pixels reports -1 points and gets index 0.
    const std::vector<int>& sizes = CPrintSetDlg1Head::FontSizes();
    const auto it = std::lower_bound(sizes.begin(), sizes.end(), pointSize);
    return it == sizes.end() ? int(sizes.size()) - 1 : int(it - sizes.begin());
}

void CPrintHeadFootDlg::OnFontButton()
{
    // Stores what the user has typed first, or the UpdateData(false) below would put the record's
    // old title back over it.
    UpdateData(true);
    QFont font;  // no preset font
    if (CPrintSetDlg1Head::s_chooseFont && CPrintSetDlg1Head::s_chooseFont(&font, this)) {
        // A chosen font without a family keeps the stored face, while its size is still taken
        // over.
        if (!font.family().isEmpty()) m_pSetDlg->*m_fields.font = font.family();
        m_pSetDlg->*m_fields.sizeIndex = SizeIndexFor(font.pointSize());
    }
    UpdateData(false);
}

void CPrintHeadFootDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on as Tab does; Escape does not close the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}
