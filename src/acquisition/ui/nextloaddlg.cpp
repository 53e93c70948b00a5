/*
 * Lets the user replace the load of the next level and passes the choice to the document.
 * SetNextLevelLoad works out a default from the document's settings, DoModal shows it, and OnOK
 * keeps the dialog open until the entry exceeds the current load. After IDOK the document's target
 * is set one step below the entry, since the next step adds the load step again.
 */
#include "acquisition/ui/nextloaddlg.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

CNextLoadDlg::CNextLoadDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("设置下级荷载"));
    auto field = [this](int id, bool enabled) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setEnabled(enabled);
        return edit;
    };
    m_editMax = field(IDC_MAX_LOAD, false);
    m_editDefault = field(IDC_DEFAULT_LOAD, false);
    m_editNext = field(IDC_NEXT_LOAD, true);
    AttachTouchKeypad(m_editNext, false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("最大荷载值(kN)："), m_editMax);
    form->addRow(QStringLiteral("原始下级荷载值(kN)："), m_editDefault);
    form->addRow(QStringLiteral("请输入下级荷载值(kN)："), m_editNext);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"), [this] { OnOK(); }));
}

CNextLoadDlg::~CNextLoadDlg() = default;

int CNextLoadDlg::DoModal()
{
    m_editMax->setText(cnum::qformat("%d", m_nMaxLoad));
    m_editDefault->setText(cnum::qformat("%d", m_nDefaultNextLoad));
    m_editNext->setText(cnum::qformat("%d", m_nNextLoad));
    return RunModalDialog(*this);
}

void CNextLoadDlg::OnOK()
{
    m_nNextLoad = cnum::atoi(m_editNext->text());
    // The two disabled fields are read back as well and return the numbers that DoModal wrote into
    // them.
    m_nMaxLoad = cnum::atoi(m_editMax->text());
    m_nDefaultNextLoad = cnum::atoi(m_editDefault->text());
    // The comparison is strict: with a current load of 200, an entry of 200 is refused and 201 is
    // accepted.
    if (m_nCurrentLoad < m_nNextLoad) {
        accept();
        return;
    }
    AfxMessageBox(QStringLiteral("下级荷载值应当大于当前荷载"));
}

bool SetNextLevelLoad(CVOK_QKIVDoc& doc, CNextLoadDlg& dlg)
{
    const CDataSetDlg& s = doc.m_dlgDataSet;
    const int maxLoad = static_cast<int>(s.m_fMaxLoad);
    const int level = doc.m_nLevelLoad;
    if (level >= maxLoad) {
        AfxMessageBox(QStringLiteral("这已经是最后一级,无法进行下级荷载设置"));
        return false;
    }
    const float stepped = float(level) + s.m_fLoadStep;
    dlg.m_nMaxLoad = maxLoad;
    dlg.m_nCurrentLoad = level;
    // With a maximum of 1000 and a step of 300, level 400 gives 700, while level 800 would reach
    // 1100 and is cut to 1000.
    dlg.m_nDefaultNextLoad = s.m_fMaxLoad <= stepped ? maxLoad : static_cast<int>(stepped);
    dlg.m_nNextLoad = dlg.m_nDefaultNextLoad;
    if (dlg.DoModal() != IDOK) return false;
    // The next step adds the load step once more, without the maximum's cut.
    doc.m_bStepUnclamped = true;
    // For a step of 100 and an entry of 350 the target becomes 250, so adding the step lands on
    // 350.
    doc.m_nTargetLoad = dlg.m_nNextLoad - static_cast<int>(s.m_fLoadStep);
    return true;
}
