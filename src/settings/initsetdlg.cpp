/*
 * Keeps the project information consistent between the settings archive, the dialog's controls and
 * the rules of ten test kinds. The archive stores the kind by name; PrepareForOpen turns the name
 * back into an index, so it belongs after loading and before ApplyOK compares kinds. A table
 * indexed by kind supplies the labels and the default load unit. The plate area must stay finite
 * and above zero, so loading, opening, the field checks and OK each test it. For plate kinds the
 * diameter member carries the plate shape number, which is how the shape survives saving.
 */
#include "settings/initsetdlg.h"

#include "document/appcontext.h"
#include "platform/archive.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "record/mathoperation.h"

#include <cmath>

namespace {

const char16_t* const kPlateAreaMessage = u"承压板面积项不大于零，请重新输入承压板面积！";

// Row order is the kind number: isPlateKind expects the plate kinds in rows 4 to 9. The names are
// also archived, so after a rename older settings match no row and open as kind 0.
const CInitSetDlg::KindLayout& layoutOf(int kind)
{
    static const CInitSetDlg::KindLayout kLayouts[CInitSetDlg::kTestKindCount] = {
        {u"单桩竖向抗压"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试桩编号:"_qs, 0, false, false},
        {u"单桩竖向抗拔"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试桩编号:"_qs, 0, false, false},
        {u"岩石锚杆抗拔"_qs, u"锚杆长度(m):"_qs, u"锚杆直径(mm):"_qs, u"锚杆编号:"_qs, 0, false, false},
        {u"自平衡"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试桩编号:"_qs, 0, false, true},
        {u"复合地基"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试点编号:"_qs, 1, true, false},
        {u"浅层平板"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试点编号:"_qs, 1, true, false},
        {u"深层平板"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试点编号:"_qs, 1, true, false},
        {u"原位试验-土层"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试点编号:"_qs, 1, true, false},
        {u"原位试验-岩基"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试点编号:"_qs, 1, true, false},
        {u"岩基荷载"_qs, u"桩长(m):"_qs, u"桩径(mm):"_qs, u"试点编号:"_qs, 1, true, false},
    };
    return kLayouts[kind >= 0 && kind < CInitSetDlg::kTestKindCount ? kind : 0];
}

bool isPlateKind(int kind) { return kind >= 4 && kind <= 9; }

bool plateAreaUsable(float area) { return std::isfinite(area) && area > 0.0f; }

// The class library's float text of a data exchange: six significant digits.
QString ddxFloatText(float value) { return cnum::qformat("%.*g", 6, double(value)); }

// ASCII digits only: atof stops at any other digit a paste may bring (full-width, Arabic).
bool onlyDigitsAndPoints(const QString& text)
{
    for (QChar c : text)
        if ((c < u'0' || c > u'9') && c != u'.') return false;
    return true;
}

} // namespace

CInitSetDlg::CInitSetDlg()
    : m_strProjectName(u"桩基静载试验工程"_qs)
    , m_strPileNo(u"101"_qs)
    , m_strJackNo(u"#1"_qs)
    , m_strDispSensorNo(u"1#,2#,3#,4#,5#,6#,7#,8#"_qs)
    , m_strPressSensorNo(u"#1"_qs)
    , m_strTestingUnit(u"工程质量检测中心"_qs)
    , m_dateTest(COleDateTime::GetCurrentTime())
{
}

CInitSetDlg::CInitSetDlg(const CInitSetDlg& source, int templateId)
    : m_dateTest(COleDateTime::GetCurrentTime())
    , m_bFillFromNodes(true)
    , m_nTemplateId(templateId)
{
    CopySettings(source);
    // -1 equals no kind, so choosing the self-balanced kind counts as a change in ApplyOK until
    // PrepareForOpen records the real one.
    m_nTestTypeAtOpen = -1;
}

CInitSetDlg::KindLayout CInitSetDlg::kindLayout(int kind) { return layoutOf(kind); }

QStringList CInitSetDlg::testKindNames()
{
    QStringList names;
    for (int k = 0; k < kTestKindCount; ++k) names << layoutOf(k).name;
    return names;
}

QStringList CInitSetDlg::plateShapeNames() { return {u"方形"_qs, u"圆形"_qs, u"其它板形"_qs}; }

QStringList CInitSetDlg::loadUnitNames() { return {u"kN"_qs, u"kPa"_qs}; }

int CInitSetDlg::KindIndexOf(const QString& name)
{
    const int index = int(testKindNames().indexOf(name));
    return index < 0 ? 0 : index;
}

QString CInitSetDlg::DesignCapacityLabel() const
{
    return m_nLoadUnit == 1 ? u"设计承载力(kPa):"_qs : u"设计承载力(kN):"_qs;
}

QString CInitSetDlg::DiameterText() const { return cnum::qformat("%.2f", double(m_fPileDiameter)); }

void CInitSetDlg::CopySettings(const CInitSetDlg& source)
{
    m_strTestType = source.m_strTestType;
    m_strProjectName = source.m_strProjectName;
    m_fDesignCapacity = source.m_fDesignCapacity;
    m_strPileNo = source.m_strPileNo;
    m_strJackNo = source.m_strJackNo;
    m_strDispSensorNo = source.m_strDispSensorNo;
    m_strPressSensorNo = source.m_strPressSensorNo;
    m_strTestingUnit = source.m_strTestingUnit;
    m_fPlateArea = source.m_fPlateArea;
    m_fPileLength = source.m_fPileLength;
    m_fPileDiameter = source.m_fPileDiameter;
    m_dateTest = source.m_dateTest;
    m_strDeviceId = source.m_strDeviceId;
    m_strDeviceIp = source.m_strDeviceIp;
    m_nTestType = source.m_nTestType;
    m_nPlateShape = source.m_nPlateShape;
    m_nLoadUnit = source.m_nLoadUnit;
    m_nLoadUnitChoice = source.m_nLoadUnitChoice;
    m_initSetAdd.CopySettings(source.m_initSetAdd);
    m_strDeviceNo = source.m_strDeviceNo;
}

void CInitSetDlg::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The pile number, the plate shape, the kind index and m_initSetAdd are not written here.
        // The date goes out as text with day precision, so its time of day is lost.
        ar << m_strTestType << int32_t(m_nLoadUnit) << m_strDeviceId << m_strDeviceIp
           << m_strProjectName << m_fDesignCapacity << m_strJackNo << m_strDispSensorNo
           << m_strPressSensorNo << m_strTestingUnit << m_fPlateArea << m_fPileLength
           << m_fPileDiameter << m_dateTest.Format("%Y-%m-%d") << m_bFillFromNodes
           << m_strDeviceNo;
        return;
    }
    // Everything is read into locals first, so an exception from the archive leaves the members
    // unchanged.
    QString testType, deviceId, deviceIp, projectName, jackNo, dispSensorNo, pressSensorNo;
    QString testingUnit, dateText, deviceNo;
    int32_t loadUnit = 0;
    float designCapacity = 0, plateArea = 0, pileLength = 0, pileDiameter = 0;
    bool fillFromNodes = false;
    ar >> testType >> loadUnit >> deviceId >> deviceIp >> projectName >> designCapacity
       >> jackNo >> dispSensorNo >> pressSensorNo >> testingUnit >> plateArea >> pileLength
       >> pileDiameter >> dateText >> fillFromNodes >> deviceNo;

    m_strTestType = testType;
    // A damaged unit would index the unit list out of range.
    m_nLoadUnit = loadUnit == 1 ? 1 : 0;
    m_strDeviceId = deviceId;
    m_strDeviceIp = deviceIp;
    m_strProjectName = projectName;
    m_fDesignCapacity = designCapacity;
    m_strJackNo = jackNo;
    m_strDispSensorNo = dispSensorNo;
    m_strPressSensorNo = pressSensorNo;
    m_strTestingUnit = testingUnit;
    // The area divides every kPa load: it stays positive whatever the archive holds.
    m_fPlateArea = plateAreaUsable(plateArea) ? plateArea : 1.0f;
    m_fPileLength = pileLength;
    m_fPileDiameter = pileDiameter;
    COleDateTime date;
    if (date.ParseDateTime(dateText))
        m_dateTest = date;
    else
        m_dateTest.SetStatus(COleDateTime::invalid);   // the next opening puts today in
    m_bFillFromNodes = fillFromNodes;
    m_strDeviceNo = deviceNo;
}

void CInitSetDlg::PrepareForOpen()
{
    // The negated comparison also catches a NaN date, and dates at or before zero count as unset.
    if (!m_dateTest.IsValid() || !(m_dateTest.m_dt > 0.0)) m_dateTest = COleDateTime::GetCurrentTime();

    const int index = int(testKindNames().indexOf(m_strTestType));
    m_nTestType = index < 0 ? 0 : index;
    m_strTestType = layoutOf(m_nTestType).name;

    if (!plateAreaUsable(m_fPlateArea)) m_fPlateArea = 1.0f;

    m_nPlateShape = 0;
    if (isPlateKind(m_nTestType)) {
        for (int shape = 0; shape < 3; ++shape) {
            // With a diameter of 1.0 the shape becomes 1, the round plate; 300.0 matches nothing
            // and leaves 0, the square one.
            if (std::fabs(m_fPileDiameter - float(shape)) < 0.00001f) {
                m_nPlateShape = shape;
                break;
            }
        }
    }
    m_nTestTypeAtOpen = m_nTestType;
}

bool CInitSetDlg::CheckNumberFields(NumberFieldTexts& texts)
{
    bool rewritten = false;
    // Gives true only when it replaced the text: blank text becomes ifEmpty, and a forbidden
    // character gives ifBad. Good text keeps its outer spaces, as only a copy is trimmed.
    const auto repair = [&rewritten](QString& text, const QString& ifEmpty, const QString& ifBad,
                                     bool testChars) {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty()) {
            text = ifEmpty;
        } else if (testChars && !onlyDigitsAndPoints(trimmed)) {
            text = ifBad;
        } else {
            return false;
        }
        rewritten = true;
        return true;
    };
    repair(texts.hidden, u"0"_qs, QString(), false);
    repair(texts.length, u"20.00"_qs, u"0"_qs, true);
    repair(texts.diameter, u"0"_qs, u"0"_qs, true);
    if (repair(texts.plateArea, u"1"_qs, u"1"_qs, true))
        m_fPlateArea = 1.0f;   // the rewritten text is taken at once
    // Tests the member, not the text: "0" passes the character test, yet an area of 0 must not
    // stay.
    if (!plateAreaUsable(m_fPlateArea)) {
        AfxMessageBox(QString::fromUtf16(kPlateAreaMessage));
        m_fPlateArea = 1.0f;
        texts.plateArea = ddxFloatText(m_fPlateArea);
        rewritten = true;
    }
    repair(texts.designCapacity, u"1200"_qs, u"1200"_qs, true);
    return rewritten;
}

void CInitSetDlg::OnTestTypeChanged(int kind)
{
    if (kind < 0 || kind >= kTestKindCount) kind = 0;
    m_nTestType = kind;
    m_strTestType = layoutOf(kind).name;
    m_nLoadUnit = layoutOf(kind).loadUnit;
    // 0 stands for no explicit unit since the kind was picked; OnLoadUnitChanged stores 1 for kN
    // and 2 for kPa.
    m_nLoadUnitChoice = 0;
}

bool CInitSetDlg::OnLoadUnitChanged(int unit)
{
    unit = unit == 1 ? 1 : 0;
    // Only kPa divides by the area, so kN is accepted with any area. On refusal both unit members
    // keep their values.
    if (unit == 1 && !plateAreaUsable(m_fPlateArea)) {
        AfxMessageBox(QString::fromUtf16(kPlateAreaMessage));
        return false;
    }
    m_nLoadUnit = unit;
    m_nLoadUnitChoice = unit + 1;
    return true;
}

void CInitSetDlg::OnPlateShapeChanged(int shape)
{
    if (shape < 0 || shape > 2) shape = 0;
    m_nPlateShape = shape;
    // Overwrites the diameter with the shape number, so for the round plate it becomes 1.0, the
    // value PrepareForOpen decodes.
    m_fPileDiameter = float(shape);
}

void CInitSetDlg::OnPlateShapeText(const QString& text)
{
    OnPlateShapeChanged(int(plateShapeNames().indexOf(text)));
}

bool CInitSetDlg::OnDiameterChanged(QString& text)
{
    const bool cut = text.length() > kDiameterTextLimit;
    if (cut) text = text.left(kDiameterTextLimit);
    // Parses the shortened text, so the member matches what the caller gets back in text.
    MathOperation::CStringToFloat(text, &m_fPileDiameter);
    return cut;
}

namespace {

// A text of exactly limit characters passes. A longer one is replaced by the last accepted value,
// so the caller can put that back in the field.
bool limitText(QString& text, QString& member, int limit)
{
    if (text.length() > limit) {
        AfxMessageBox(cnum::qformat("%s%d！", "输入的字符个数太长，最大可以输入长度为：", limit));
        text = member;
        return false;
    }
    member = text;
    return true;
}

} // namespace

bool CInitSetDlg::OnProjectNameChanged(QString& text) { return limitText(text, m_strProjectName, kProjectNameLimit); }

bool CInitSetDlg::OnPileNoChanged(QString& text) { return limitText(text, m_strPileNo, kPileNoLimit); }

bool CInitSetDlg::OnPlateAreaKillFocus()
{
    if (plateAreaUsable(m_fPlateArea)) return true;
    AfxMessageBox(QString::fromUtf16(kPlateAreaMessage));
    // False is returned although the area is now usable, so ApplyOK stops once and a second try
    // passes unless the area is spoiled again.
    m_fPlateArea = 1.0f;
    return false;
}

CInitSetDlg::DeviceLists CInitSetDlg::FillDeviceLists()
{
    DeviceLists lists;
    if (!m_bFillFromNodes) {
        lists.ids << m_strDeviceId;
        lists.addresses << m_strDeviceIp;
        lists.enabled = false;
        return lists;
    }
    // Cleared before the scan and kept by the archive, so nodes are offered once; later calls
    // return just the stored device with the lists disabled.
    m_bFillFromNodes = false;
    for (const DocAddrInfo& node : AfxGetAppContext().m_nodes) {
        if (node.pDoc) continue;
        // Both are zero-padded hexadecimal: device number 26 gives "0000001a" and address 26 gives
        // "1a". Appending in pairs keeps equal indexes on one node.
        lists.ids << cnum::qformat("%08x", unsigned(node.nDeviceNo));
        lists.addresses << cnum::qformat("%02x", unsigned(node.nAddress));
    }
    // With no free node value(0) is an empty string, so the stored id and address are cleared.
    m_strDeviceId = lists.ids.value(0);
    m_strDeviceIp = lists.addresses.value(0);
    return lists;
}

bool CInitSetDlg::ApplyOK(int kindSelection)
{
    if (kindSelection < 0 || kindSelection >= kTestKindCount) kindSelection = 0;
    m_nTestType = kindSelection;
    m_strTestType = layoutOf(kindSelection).name;
    if (!OnPlateAreaKillFocus()) return false;
    if (m_nTestType == kSelfBalancedKind && m_nTestType != m_nTestTypeAtOpen)
        AfxMessageBox(u"请重新设置位移传感器！"_qs, MB_ICONEXCLAMATION);
    return true;
}

bool CInitSetDlg::AcceptsNumberChar(QChar ch, const QString& text, bool hasSelection)
{
    if (ch == u'.' || ch == QChar(0x08)) return true;
    if (ch < u'0' || ch > u'9') return false;
    // Points count towards the five characters: "12.34" takes no further digit, though a selection
    // about to be replaced lets one in.
    return hasSelection || text.trimmed().length() < 5;
}

QString CInitSetDlg::TouchPlateAreaEntry(const QString& value)
{
    // Compares the exact text, so "0.0" and an empty string come back unchanged.
    return value == u"0"_qs ? u"0.5"_qs : value;
}
