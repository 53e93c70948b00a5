/*
 * Lets the user pick a paper kind, type its size and turn the sheet. The handlers read the widgets
 * into the style, adjust it and show it again. Two sides, kept as they lie in portrait, are the
 * source for a change of kind or a turn, and typing a size updates them. OnInitDialog must set
 * them from the style first, or the first turn would store zeros.
 */
#include "print/ui/printsetdlg5paple.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct PaperKind {
    const char16_t* name;
    float width, height;   // portrait, mm
};

// A row's position is the value stored as the paper size, so the order is fixed: 0 is A4, 5 is C5,
// 6 the custom size.
const PaperKind kPapers[] = {
    {u"A4图纸", 210, 297},
    {u"B4图纸(有的打印机可能不支持)", 250, 354},
    {u"16开纸(有的打印机可能不支持)", 184, 260},
    {u"B5图纸", 182, 257},
    {u"信封B5", 176, 250},
    {u"信封C5", 162, 229},
    {u"自定义大小(有的打印机可能不支持)", 0, 0},
};
constexpr int kCustomKind = 6;

} // namespace

CPrintSetDlg5Paple::CPrintSetDlg5Paple(CPrintSetDialog* parent) : CPrintSetPage(parent, 258)
{
    auto* page = new QVBoxLayout(this);
    auto* size = new QFormLayout;
    addList(size, 1218);
    addEdit(size, 1289, QStringLiteral("宽度"));
    addEdit(size, 1291, QStringLiteral("高度"));
    addGroup(page, QStringLiteral("纸张大小"), size);
    auto* turn = new QVBoxLayout;
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("1299"));
    turn->addWidget(m_icon);
    addRadio(turn, 1295, QStringLiteral("纵向"));
    addRadio(turn, 1296, QStringLiteral("横向"));
    addGroup(page, QStringLiteral("方向"), turn);
    page->addStretch();

    // These signals come from the user, not from setCurrentIndex, setChecked or setText, so
    // showing values does not call the handlers back.
    connect(qobject_cast<QComboBox*>(GetDlgItem(1218)), &QComboBox::activated, this, [this] { OnSelchangePaperKind(); });
    connect(qobject_cast<QRadioButton*>(GetDlgItem(1295)), &QRadioButton::clicked, this, [this] { OnPortrait(); });
    connect(qobject_cast<QRadioButton*>(GetDlgItem(1296)), &QRadioButton::clicked, this, [this] { OnLandscape(); });
    connect(qobject_cast<QLineEdit*>(GetDlgItem(1289)), &QLineEdit::textEdited, this, [this] { OnChangePaperWidth(); });
    connect(qobject_cast<QLineEdit*>(GetDlgItem(1291)), &QLineEdit::textEdited, this, [this] { OnChangePaperHeight(); });
}

void CPrintSetDlg5Paple::OnInitDialog()
{
    // A landscape sheet stored as 297 by 210 gives short side 210 and long side 297. Short means
    // the portrait width, even if a custom size makes it the larger.
    if (m_pStyle->m_nOrientation == 0) {
        m_fShortSide = m_pStyle->m_fPaperWidth;
        m_fLongSide = m_pStyle->m_fPaperHeight;
    } else {
        m_fShortSide = m_pStyle->m_fPaperHeight;
        m_fLongSide = m_pStyle->m_fPaperWidth;
    }
    std::vector<QString> names;
    for (const PaperKind& p : kPapers) names.push_back(QString::fromUtf16(p.name));
    fillList(1218, names, m_pStyle->m_nPaperSize);
    ShowIcon();
    UpdatePreview(false);
}

void CPrintSetDlg5Paple::DoDataExchange(bool save)
{
    ddxIndex(save, 1218, m_pStyle->m_nPaperSize);
    ddxFloat(save, 1289, m_pStyle->m_fPaperWidth);
    ddxFloat(save, 1291, m_pStyle->m_fPaperHeight);
    ddxRadio(save, {1295, 1296}, m_pStyle->m_nOrientation);
}

void CPrintSetDlg5Paple::ShowIcon()
{
    m_nIconId = m_pStyle->m_nOrientation == 1 ? 196 : 195;
    // A sheet standing or lying, as the two icons show it.
    QPixmap sheet(m_nIconId == 195 ? QSize(24, 32) : QSize(32, 24));
    sheet.fill(Qt::white);
    m_icon->setPixmap(sheet);
    m_icon->setProperty("iconId", m_nIconId);
}

void CPrintSetDlg5Paple::StoreSides()
{
    if (m_pStyle->m_nOrientation == 0) {
        m_pStyle->m_fPaperWidth = m_fShortSide;
        m_pStyle->m_fPaperHeight = m_fLongSide;
    } else {
        m_pStyle->m_fPaperWidth = m_fLongSide;
        m_pStyle->m_fPaperHeight = m_fShortSide;
    }
}

void CPrintSetDlg5Paple::OnSelchangePaperKind()
{
    // Commits the new kind, which is tested below; the custom kind leaves both sides alone. B5 on
    // a landscape sheet sets sides 182 and 257, stored as width 257 and height 182.
    UpdatePreview(true);
    const int kind = m_pStyle->m_nPaperSize;
    if (kind >= 0 && kind < kCustomKind) {
        m_fShortSide = kPapers[kind].width;
        m_fLongSide = kPapers[kind].height;
        StoreSides();
    }
    UpdatePreview(false);
}

void CPrintSetDlg5Paple::OnPortrait()
{
    // Reading first brings in the clicked orientation. It also reads the old width and height,
    // which StoreSides then overwrites: A4 turned to landscape goes from 210 by 297 to 297 by 210.
    UpdatePreview(true);
    ShowIcon();
    StoreSides();
    UpdatePreview(false);
}

void CPrintSetDlg5Paple::OnLandscape()
{
    OnPortrait();   // the committed orientation decides which side is the width
}

void CPrintSetDlg5Paple::OnChangePaperWidth() { OnChangeSize(1289, true); }
void CPrintSetDlg5Paple::OnChangePaperHeight() { OnChangeSize(1291, false); }

void CPrintSetDlg5Paple::OnChangeSize(int editId, bool width)
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(editId));
    const QString text = edit->text();
    // A text such as "21." is still being typed, and showing the value again would drop the point.
    if (text.endsWith(QLatin1Char('.')) && text.size() >= 2) return;
    const bool zero = text == QStringLiteral("0");
    if (!UpdateData(true)) return;
    // Set after the exchange, which has just read the kind from the list.
    m_pStyle->m_nPaperSize = kCustomKind;
    float& side = width ? m_pStyle->m_fPaperWidth : m_pStyle->m_fPaperHeight;
    if (side <= 0) side = 10.0f;
    // The width is the short side standing and the long side lying; the height the reverse.
    const bool shortSide = width == (m_pStyle->m_nOrientation == 0);
    (shortSide ? m_fShortSide : m_fLongSide) = side;
    UpdatePreview(false);
    // A typed 0 has become 10, and its 0 is selected so that typing 5 next makes 15.
    if (zero) edit->setSelection(1, 2);
}
