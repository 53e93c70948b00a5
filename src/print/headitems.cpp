/*
 * Turns a test document's settings into the display texts of a report header. Names and Values
 * build two lists that are matched by position alone, so an item added, removed or moved in one
 * must change in the other and in kItemCount. Values reads the two settings dialogs and the
 * document, formats the numbers with their units, and leaves an item empty when it has nothing to
 * show.
 */
#include "print/headitems.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"

#include <cmath>

namespace headitems {

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// The array's length is part of the parameter type, but the nine placeholders are written by hand,
// so a change of kIntervals needs the format and arguments changed too.
QString intervals(const int (&minutes)[CDataSetDlg::kIntervals])
{
    return cnum::qformat("%d,%d,%d,%d,%d,%d,%d,%d,%d(min)", minutes[0], minutes[1], minutes[2],
                         minutes[3], minutes[4], minutes[5], minutes[6], minutes[7], minutes[8]);
}

QString standardCode(const CVOK_QKIVDoc& doc)
{
    const int kind = doc.m_dlgInitSet.m_nTestType;
    const int index = doc.m_dlgDataSet.m_nStandard;
    // The sign is tested before the cast, since a negative index would turn into a huge size_t. A
    // test type or standard outside its list gives an empty code.
    if (kind < 0 || size_t(kind) >= doc.m_vecExp.size())
        return QString();
    const auto& standards = doc.m_vecExp[size_t(kind)].m_vecStandards;
    if (index < 0 || size_t(index) >= standards.size())
        return QString();
    return standards[size_t(index)].m_strCode;
}

} // namespace

const std::vector<QString>& Names()
{
    // Built once, on the first call; the returned reference stays valid for later calls.
    static const std::vector<QString> names = {
        u("工程名称"), u("检测单位"), u("试桩编号"), u("试点编号"), u("桩径"),
        u("设计承载力"), u("检测日期"), u("检测标准"), u("桩长"), u("仪器编号"),
        u("置换率"), u("承压板面积"), u("承压板形状"), u("最大预估荷载"), u("压力传感器编号"),
        u("原始档案编号"), u("位移传感器编号"), u("千斤顶数量"), u("千斤顶合方程"), u("千斤顶编号"),
        u("加载读数间隔"), u("卸载读数间隔"), u("检测开始时间"),
    };
    return names;
}

QString PlateShapeText(float code)
{
    // The code is stored as a float, so it is compared within a small tolerance. A real diameter
    // such as 800 matches none of the three codes and reads as square.
    if (std::fabs(code - 0.0f) < 0.00001f)
        return u("方形");
    if (std::fabs(code - 1.0f) < 0.00001f)
        return u("圆形");
    if (std::fabs(code - 2.0f) < 0.00001f)
        return u("其他板形");
    return u("方形");
}

std::vector<QString> Values(const CVOK_QKIVDoc& doc)
{
    const CInitSetDlg& p = doc.m_dlgInitSet;
    const CDataSetDlg& d = doc.m_dlgDataSet;
    const bool kPa = p.m_nLoadUnit != 0;

    // Loads are kept in kN; a kPa test shows them per plate area. An area of zero would make
    // them infinite; they are then shown undivided.
    const bool perArea = kPa && p.m_fPlateArea > 0.0f;
    // A load of 500 kN on a plate of 0.5 m² shows as 1000 in a kPa test and as 500 in a kN test.
    const auto shown = [&](float kN) { return double(perArea ? kN / p.m_fPlateArea : kN); };
    const QString date = p.m_dateTest.Format("%Y-%m-%d");

    // The order is that of Names. The pile number fills both the third and fourth items, and the
    // empty string holds the place of 置换率, so that later values stay beside their names.
    return {
        p.m_strProjectName,
        p.m_strTestingUnit,
        p.m_strPileNo,
        p.m_strPileNo,
        cnum::qformat("%.0fmm", double(p.m_fPileDiameter)),
        cnum::qformat("%.0f", shown(p.m_fDesignCapacity)) + (kPa ? u("kPa") : u("kN")),
        date,
        standardCode(doc),
        cnum::qformat("%.2fm", double(p.m_fPileLength)),
        p.m_strDeviceNo,
        QString(),
        cnum::qformat("%.2f", double(p.m_fPlateArea)) + u("m²"),
        PlateShapeText(p.m_fPileDiameter),
        cnum::qformat(kPa ? "%.2fKPa" : "%.2fKN", shown(d.m_fMaxLoad)),
        p.m_strPressSensorNo,
        doc.m_strArchiveNo,
        p.m_strDispSensorNo,
        cnum::qformat("%d", d.m_conversion.m_nJackCount),
        cnum::qformat("Y(MPa)=(%.4f)*X(KN)+(%.4f)MPa", double(d.m_conversion.m_fOilSlope),
                      double(d.m_conversion.m_fOilOffset)),
        p.m_strJackNo,
        intervals(d.m_nLoadInterval),
        intervals(d.m_nUnloadInterval),
        date + u(" ") + p.m_strStartTime,
    };
}

} // namespace headitems
