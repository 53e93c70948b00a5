/*
 * Lays out the curve style controls and ties them to the working style m_pStyle. Colours and
 * widths are attached to their PrintStyle fields by member pointer when the controls are created,
 * while lists, widths and the radio pair go through DoDataExchange. OnInitDialog sets up the
 * colours and fills the lists before the values are loaded.
 */
#include "print/ui/printsetdlg2wavetype.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

CPrintSetDlg2WaveType::CPrintSetDlg2WaveType(CPrintSetDialog* parent) : CPrintSetPage(parent, 248)
{
    // The two curves side by side, the data points and the picture format below them.
    auto* page = new QVBoxLayout(this);
    // The ids need to be unique only within one page: 1282, 1218 and 1289, for example, serve
    // other fields on the title and scale page.
    auto* curves = new QHBoxLayout;
    auto* load = new QFormLayout;
    addColor(load, 1282, &PrintStyle::m_crLoadLine, QStringLiteral("颜色"));
    addList(load, 1218, QStringLiteral("线型"));
    bindWidth(load, 1289, 1290, &PrintStyle::m_fLoadLineWidth, QStringLiteral("粗细"));
    addGroup(curves, QStringLiteral("加载曲线"), load);
    auto* unload = new QFormLayout;
    addColor(unload, 1005, &PrintStyle::m_crUnloadLine, QStringLiteral("颜色"));
    addList(unload, 1219, QStringLiteral("线型"));
    bindWidth(unload, 1291, 1292, &PrintStyle::m_fUnloadLineWidth, QStringLiteral("粗细"));
    addGroup(curves, QStringLiteral("卸载曲线"), unload);
    page->addLayout(curves);
    auto* lower = new QHBoxLayout;
    auto* points = new QFormLayout;
    addColor(points, 1283, &PrintStyle::m_crPointFill, QStringLiteral("颜色"));
    bindWidth(points, 1293, 1294, &PrintStyle::m_fPointDiameter, QStringLiteral("直径"));
    auto* fill = new QHBoxLayout;
    addRadio(fill, 1295, QStringLiteral("空心"));
    addRadio(fill, 1296, QStringLiteral("实心"));
    // A layout added without a label spans both columns of the form.
    points->addRow(fill);
    addGroup(lower, QStringLiteral("数据点"), points);
    auto* picture = new QFormLayout;
    addList(picture, 1337, QStringLiteral("图片格式"));
    lower->addLayout(picture);
    // Without the alignment the format list would be centred against the taller data point group.
    lower->setAlignment(picture, Qt::AlignTop);
    page->addLayout(lower);
    page->addStretch();
}

const std::vector<QString>& CPrintSetDlg2WaveType::LineStyles()
{
    // The position in this list is the stored line kind, so 1 is the dashed line; reordering it
    // would change the meaning of saved settings.
    static const std::vector<QString> styles{QStringLiteral("——————————"),
                                             QStringLiteral("— — — — — — — —"),
                                             QStringLiteral("···························")};
    return styles;
}

void CPrintSetDlg2WaveType::OnInitDialog()
{
    initColor(1282, &PrintStyle::m_crLoadLine);
    initColor(1005, &PrintStyle::m_crUnloadLine);
    initColor(1283, &PrintStyle::m_crPointFill);
    fillList(1218, LineStyles(), m_pStyle->m_nLoadLineKind);
    fillList(1219, LineStyles(), m_pStyle->m_nUnloadLineKind);
    // The stored format is the position here: 0 for BMP, 1 for EMF.
    fillList(1337, {QStringLiteral("BMP"), QStringLiteral("EMF")}, m_pStyle->m_nPictureFormat);
    UpdateData(false);
}

void CPrintSetDlg2WaveType::DoDataExchange(bool save)
{
    // The colours have no line here; initColor and the binding made in the constructor deal with
    // them.
    ddxIndex(save, 1218, m_pStyle->m_nLoadLineKind);
    ddxFloat(save, 1289, m_pStyle->m_fLoadLineWidth);
    ddxIndex(save, 1219, m_pStyle->m_nUnloadLineKind);
    ddxFloat(save, 1291, m_pStyle->m_fUnloadLineWidth);
    ddxFloat(save, 1293, m_pStyle->m_fPointDiameter);
    // The hollow button comes first and the filled one second; the order tells the two apart in
    // m_bFilledPoints.
    ddxRadio(save, {1295, 1296}, m_pStyle->m_bFilledPoints);
    ddxIndex(save, 1337, m_pStyle->m_nPictureFormat);
}
