/*
 * Builds the table page of the output settings and moves its values between the controls and the
 * working style m_pStyle. The constructor creates the controls, OnInitDialog fills the title list
 * and loads the rest, and DoDataExchange carries the values both ways. For the user's own titles
 * the combo box is changed first and RebuildTitles then copies its entries into the style. The
 * handlers rely on the entry "添加自定义" standing last in that list, and on m_strShownTitle still
 * holding the earlier title when a new choice is saved.
 */
#include "print/ui/printsetdlg10tablepart.h"

#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The sign-off radio buttons as one group for ddxRadio, in the same order as modes[] in the
// constructor; a new mode has to go into both.
const std::vector<int> kSignOffIds{1007, 1008, 1240, 1172, 1312};
// Entries 0 to 9 of the title list cannot be deleted; the user's own titles start at index 10.
constexpr int kDefaultTitles = 10;
}

std::function<bool(const QString&, const QString&, QWidget*, QString*)> CPrintSetDlg10TablePart::s_askName =
    [](const QString& caption, const QString& label, QWidget* parent, QString* name) {
        // Asks again until the text is not empty or the user cancels. *name is written only on OK,
        // and a text of spaces alone passes, because isEmpty does not trim.
        bool ok = false;
        for (;;) {
            const QString text = QInputDialog::getText(parent, caption, label, QLineEdit::Normal, QString(), &ok);
            if (!ok) return false;
            if (!text.isEmpty()) {
                *name = text;
                return true;
            }
            AfxMessageBox(QStringLiteral("您的输入为空！"));
        }
    };

CPrintSetDlg10TablePart::CPrintSetDlg10TablePart(CPrintSetDialog* parent) : CPrintSetPage(parent, 255)
{
    auto* page = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    addList(titleRow, 1320, QStringLiteral("表格标题"));
    auto* remove = new QPushButton(QStringLiteral("×"), this);
    remove->setObjectName(QStringLiteral("1004"));
    titleRow->addWidget(remove);
    page->addLayout(titleRow);

    auto* detail = new QVBoxLayout;
    addCheck(detail, 1101, QStringLiteral("数据详表"));
    auto* columns = new QGridLayout;
    const std::pair<int, const char16_t*> cols[] = {
        {1314, u"控载"}, {1315, u"荷载"}, {1322, u"观测时间"}, {1323, u"油压"}, {1316, u"间隔时间"},
        {1317, u"本次"}, {1439, u"累计"}, {1318, u"本级"}, {1321, u"备注"}};
    int n = 0;
    for (const auto& [id, text] : cols) {
        auto* box = new QCheckBox(QString::fromUtf16(text), this);
        box->setObjectName(QString::number(id));
        // Three boxes to a row: the fifth one, n = 4, lands in row 1, column 1.
        columns->addWidget(box, n / 3, n % 3);
        ++n;
    }
    detail->addLayout(columns);
    addGroup(page, QStringLiteral("数据详表"), detail);
    addCheck(page, 1100, QStringLiteral("数据总表"));
    auto* signOff = new QGridLayout;
    const std::pair<int, const char16_t*> modes[] = {{1007, u"每页都打印"}, {1008, u"每页都不打印"}, {1240, u"仅表格部分打印"},
                                                     {1172, u"仅曲线部分打印"}, {1312, u"所有表格首页打印"}};
    n = 0;
    for (const auto& [id, text] : modes) {
        // addRadio gets no layout here, since the grid needs a row and a column: two to a row, so
        // the fifth button stands alone in row 2.
        signOff->addWidget(addRadio(nullptr, id, QString::fromUtf16(text)), n / 2, n % 2);
        ++n;
    }
    addGroup(page, QStringLiteral("试验、校核打印选项"), signOff);
    page->addStretch();

    // activated fires only on a choice by the user, so the index changes made by the handlers
    // below do not call them again.
    connect(qobject_cast<QComboBox*>(GetDlgItem(1320)), &QComboBox::activated, this, [this] { OnSelchangeTableTitle(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnDeleteTableTitle(); });
}

void CPrintSetDlg10TablePart::OnInitDialog()
{
    // The list needs its entries before UpdateData(false) can show the chosen title in it.
    fillList(1320, m_pStyle->m_vecTableTitles, m_pStyle->m_strTableTitle);
    UpdateData(false);
}

void CPrintSetDlg10TablePart::DoDataExchange(bool save)
{
    ddxComboText(save, 1320, m_pStyle->m_strTableTitle);
    // Only a load moves the shown title along. A save leaves it, so OnSelchangeTableTitle decides
    // itself when the old title is no longer needed.
    if (!save) m_strShownTitle = m_pStyle->m_strTableTitle;
    ddxCheck(save, 1101, m_pStyle->m_bPrintDetailTable);
    ddxCheck(save, 1314, m_pStyle->m_bColControlLoad);
    ddxCheck(save, 1315, m_pStyle->m_bColLoad);
    ddxCheck(save, 1322, m_pStyle->m_bColObsTime);
    ddxCheck(save, 1323, m_pStyle->m_bColOilPressure);
    ddxCheck(save, 1316, m_pStyle->m_bColInterval);
    ddxCheck(save, 1317, m_pStyle->m_bColThisReading);
    ddxCheck(save, 1439, m_pStyle->m_bColCumulative);
    ddxCheck(save, 1318, m_pStyle->m_bColThisLevel);
    ddxCheck(save, 1321, m_pStyle->m_bColRemarks);
    ddxCheck(save, 1100, m_pStyle->m_bPrintSummaryTable);
    ddxRadio(save, kSignOffIds, m_pStyle->m_nSignOffMode);
}

void CPrintSetDlg10TablePart::RebuildTitles()
{
    // The combo box is the source here: every entry is copied, the last one included, so the next
    // fillList gives the same list in the same order.
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(1320));
    m_pStyle->m_vecTableTitles.clear();
    for (int i = 0; i < list->count(); ++i) m_pStyle->m_vecTableTitles.push_back(list->itemText(i));
}

void CPrintSetDlg10TablePart::OnSelchangeTableTitle()
{
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(1320));
    // Taken before the save, which replaces the style's title with the entry just clicked; a
    // cancelled input goes back to this one.
    const QString before = m_strShownTitle;
    UpdateData(true);
    // Both position and text must match, so any other choice is an ordinary title and ends here.
    if (list->currentIndex() != list->count() - 1 || list->currentText() != QStringLiteral("添加自定义")) {
        m_strShownTitle = m_pStyle->m_strTableTitle;
        return;
    }
    QString name;
    bool ok = s_askName(QStringLiteral("自定义表格标题"), QStringLiteral("表格标题名称"), this, &name);
    // s_askName can be replaced, and a replacement may return true with an empty name.
    if (ok && name.isEmpty()) {
        AfxMessageBox(QStringLiteral("添加自定义失败，您的输入为空！"));
        ok = false;
    }
    if (!ok) {
        m_pStyle->m_strTableTitle = before;
    } else {
        // The comparison ignores case: with "Abc" in the list, "abc" counts as already there and
        // nothing is inserted.
        int found = -1;
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).compare(name, Qt::CaseInsensitive) == 0) found = i;
        if (found >= 0) {
            AfxMessageBox(QStringLiteral("添加自定义失败，列表中已包含该添加项！"));
            m_pStyle->m_strTableTitle = name;
        } else {
            // Inserting before the last entry keeps "添加自定义" at the end: in a list of 12 the new
            // title gets index 11 and the add entry moves to 12.
            list->insertItem(list->count() - 1, name);
            RebuildTitles();
            m_pStyle->m_strTableTitle = name;
        }
    }
    UpdateData(false);
}

void CPrintSetDlg10TablePart::OnDeleteTableTitle()
{
    auto* list = qobject_cast<QComboBox*>(GetDlgItem(1320));
    const int index = list->currentIndex();
    // In a list of 12 only index 10 can go: 0 to 9 are defaults and 11 is the add entry. With
    // nothing selected the index is -1, which is refused as well.
    if (index < kDefaultTitles || index >= list->count() - 1) {
        AfxMessageBox(QStringLiteral("该项为默认项，非自定义项，不能删除！"));
        return;
    }
    list->removeItem(index);
    // The index is at least 10 here, so the entry before it exists. As this emits no activated
    // signal, the style and the shown title are brought up to date by hand below.
    list->setCurrentIndex(index - 1);
    RebuildTitles();
    UpdateData(true);
    m_strShownTitle = m_pStyle->m_strTableTitle;
}
