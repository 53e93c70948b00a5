#include "record/testrecord.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/gbk.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

const QString kSelfBalanced = QStringLiteral("自平衡");

// Cut at the first blank: the text before it, and the text after it without leading blanks.
// Without a blank both parts are empty.
struct BlankSplit {
    bool found = false;
    QString left;
    QString right;
};

BlankSplit splitAtBlank(const QString& text)
{
    BlankSplit split;
    const qsizetype pos = text.indexOf(QLatin1Char(' '));
    if (pos < 0)
        return split;
    split.found = true;
    split.left = text.left(pos);
    qsizetype start = pos + 1;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    split.right = text.mid(start);
    return split;
}

float number(const QString& text) { return static_cast<float>(cnum::atof(text)); }

// A two-character field of a time text read as atoi reads it; missing characters count as 0.
int timeField(const QString& text, int from)
{
    char buf[3] = {0, 0, 0};
    for (int k = 0; k < 2 && from + k < text.size(); ++k) {
        const QChar ch = text.at(from + k);
        buf[k] = ch.unicode() < 0x80 ? static_cast<char>(ch.unicode()) : '?';
    }
    return cnum::atoi(std::string_view(buf));
}

} // namespace

CTestRecord::CTestRecord(CVOK_QKIVDoc* doc) : m_pDoc(doc)
{
    std::memset(m_gaugeKind, '0', sizeof m_gaugeKind);
}

bool CTestRecord::gaugeEnabled(int gauge) const
{
    return m_pDoc == nullptr || m_pDoc->GaugesInForce().m_bEnable[gauge] != 0;
}

int CTestRecord::gaugeDirection(int gauge) const
{
    return m_pDoc == nullptr ? 1 : m_pDoc->GaugesInForce().m_nDirection[gauge];
}

void CTestRecord::AddLog(LogEntry_Struct entry)
{
    Log_Struct log;
    log.kind = entry.kind;
    // The stored field holds 30 bytes; a longer text is cut between two characters.
    const QByteArray bytes = gbk::encodeCut(entry.text, int(sizeof log.text) - 1);
    std::memcpy(log.text, bytes.constData(), size_t(bytes.size()));
    log.text[bytes.size()] = 0;
    log.time = COleDateTime::GetCurrentTime();
    log.oldValue = entry.oldValue;
    log.newValue = entry.newValue;
    m_log.push_back(log);
}

void CTestRecord::SetChannelsInUse(const int flags[16])
{
    for (int i = 0; i < 16; ++i)
        m_inUse[i] = flags[i] != 0;
}

bool CTestRecord::IsSelfBalanced() const { return m_testType == kSelfBalanced; }

bool CTestRecord::CountUpDownGauges(int& downCount, int& upCount) const
{
    downCount = 0;
    upCount = 0;
    const bool self = IsSelfBalanced();
    for (int i = 0; i < 16; ++i) {
        if (!m_inUse[i])
            continue;
        if (self) {
            if (!gaugeEnabled(i))
                continue;
            const int direction = gaugeDirection(i);
            if (direction == 0)
                ++upCount;
            else if (direction == 1)
                ++downCount;
        } else if (m_gaugeKind[i] == '2') {
            ++downCount;
        } else if (m_gaugeKind[i] == '3') {
            ++upCount;
        }
    }
    return self && downCount > 0 && upCount > 0;
}

bool CTestRecord::HasUpAndDownGauges() const
{
    int down = 0, up = 0;
    return CountUpDownGauges(down, up);
}

void CTestRecord::ParseHeader()
{
    for (QString& line : m_head)
        line = line.trimmed();
    m_testType = m_testType.trimmed();
    m_projectName = m_projectName.trimmed();
    m_pileNo = m_pileNo.trimmed();
    m_testDate = m_testDate.trimmed();

    if (m_head[0].isEmpty())
        m_head[0] = QStringLiteral("无");

    const BlankSplit kindLine = splitAtBlank(m_head[12]);
    m_testType = kindLine.left;

    // Project name, pile number and testing unit keep only their first word.
    for (int line : {0, 1, 10}) {
        const BlankSplit split = splitAtBlank(m_head[line]);
        if (split.found)
            m_head[line] = split.left;
    }
    m_projectName = m_head[0];
    m_pileNo = m_head[1];
    m_testDate = m_head[3];
    m_designCapacity = number(m_head[4]);
    m_pileLength = number(m_head[5]);
    m_pileDiameter = number(m_head[6]);
    m_jackNo = m_head[7];
    m_gaugeNos = m_head[8];
    m_plateArea = number(m_head[9]);
    m_testingUnit = m_head[10];
    m_gaugeTable = m_head[11];

    // "实验经纬度 <longitude> <latitude>"
    const BlankSplit coordinates = splitAtBlank(m_head[2]);
    const BlankSplit pair = splitAtBlank(coordinates.right);
    if (pair.found) {
        m_longitude = number(pair.left);
        m_latitude = number(pair.right);
    } else {
        m_longitude = number(coordinates.right);
        m_latitude = 0.0f;
    }

    m_pressureCoef = number(kindLine.right);

    const BlankSplit sensorLine = splitAtBlank(m_head[14]);
    m_pressureSensorNo = sensorLine.found ? sensorLine.left : m_head[14];

    for (int i = 0; i < 16; ++i)
        m_inUse[i] = m_gaugeFlag[i] == 'T';
}

void CTestRecord::TakeReadings(std::vector<Data_Struct> readings)
{
    std::vector<Data_Struct>& all = editFullSet();
    if (all.empty())
        all = std::move(readings);
    else
        all.insert(all.end(), std::make_move_iterator(readings.begin()), std::make_move_iterator(readings.end()));
    m_savedData = m_allData;
    deriveView();
}

int MinutesBetween(const QString& begin, const QString& end)
{
    const int bh = timeField(begin, 0), bm = timeField(begin, 3), bs = timeField(begin, 6);
    int eh = timeField(end, 0);
    const int em = timeField(end, 3), es = timeField(end, 6);
    if (eh < bh)
        eh += 24;
    const int seconds = (eh * 3600 + em * 60 + es) - (bh * 3600 + bm * 60 + bs);
    return seconds / 60 + (seconds % 60 != 0 ? 1 : 0);
}

float RoundedMean(float mean)
{
    // The stored mean is what "%.4f" shows of mean + 0.0001, read back as atof does.
    // Rounding to the nearest ten-thousandth gives the same digits, except where the value
    // lies next to a halfway point; those few go through the formatter itself.
    const double value = double(mean) + 0.0001;
    const double scaled = value * 10000.0;
    if (!std::isfinite(scaled) || std::fabs(scaled) > 1e9)
        return static_cast<float>(cnum::atof(cnum::format("%.4f", value)));
    const double lower = std::floor(scaled);
    const double fraction = scaled - lower;
    if (std::fabs(fraction - 0.5) < 1e-6)
        return static_cast<float>(cnum::atof(cnum::format("%.4f", value)));
    const double digits = fraction < 0.5 ? lower : lower + 1.0;
    if (digits == 0.0)
        return value < 0 ? -0.0f : 0.0f;  // "%.4f" keeps the sign of a small negative value
    // A quotient of two exact integers is correctly rounded, as parsing the text would be.
    return static_cast<float>(digits / 10000.0);
}
