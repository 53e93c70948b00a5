// The metafile recorder and the report pictures: the frame from the reference screen, the
// replace question, and real .emf files that an independent reader (emf2svg) takes apart.

#include "interactionhost.h"

#include "chart/metafile.h"
#include "platform/gdi/fontresolver.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

struct ScreenScope {
    explicit ScreenScope(const CMetaFile::Screen& s) { CMetaFile::SetReferenceScreen(s); }
    ~ScreenScope() { CMetaFile::SetReferenceScreen({}); }
};

quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The SVG that emf2svg makes of a file; empty when the reader refused it.
QString toSvg(const QString& emf, const QString& svg)
{
    QProcess p;
    p.start(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), emf, QStringLiteral("-o"), svg});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return QString();
    QFile f(svg);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(MetaFile, FrameHeaderAndRecordsOfARecording)
{
    ScreenScope screen({1280, 1024, 340, 270});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pic.emf"));
    CMetaFile meta;
    CDC* dc = meta.Create(file, 400, 600, 96, 1);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(meta.IsRecording());
    EXPECT_EQ(meta.Frame(), CRect(0, 0, 10600, 15800));
    dc->SelectObject(CPen(PS_DOT, 1, 0xC0C0C0));
    dc->MoveTo(10, 10);
    dc->LineTo(200, 300);
    dc->SelectObject(CFont(QStringLiteral("宋体"), 20, FW_SEMIBOLD));
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(20, 30, QStringLiteral("Q-s曲线"));
    dc->Ellipse(50, 50, 60, 60);
    EXPECT_TRUE(meta.Close());
    EXPECT_FALSE(meta.IsRecording());
    EXPECT_TRUE(meta.Close());  // closing again is harmless

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    ASSERT_GE(b.size(), 88);
    EXPECT_EQ(u32(b, 0), 1u);                          // EMR_HEADER
    EXPECT_EQ(u32(b, 40), 0x464D4520u);                // " EMF"
    EXPECT_EQ(u32(b, 48), quint32(b.size()));          // nBytes
    EXPECT_EQ(qint32(u32(b, 32)), 10600);              // frame right
    EXPECT_EQ(qint32(u32(b, 36)), 15800);              // frame bottom
    // The reference device is the screen the frame was measured with, so that readers map
    // the 400 x 600 pixels onto the whole frame; the bounds are those pixels.
    EXPECT_EQ(u32(b, 72), 1280u);
    EXPECT_EQ(u32(b, 76), 1024u);
    EXPECT_EQ(u32(b, 80), 340u);
    EXPECT_EQ(u32(b, 84), 270u);
    EXPECT_EQ(qint32(u32(b, 16)), 10600 * 1280 / 34000 - 1 + (10600 * 1280 % 34000 >= 17000));
    EXPECT_EQ(qint32(u32(b, 20)), 15800 * 1024 / 27000 - 1 + (15800 * 1024 % 27000 >= 13500));
    // Every record is a multiple of four bytes long and the last one is EMR_EOF.
    int at = 0, records = 0, last = 0;
    int fontHeight = 0, advances = 0;
    QString fontFace;
    while (at + 8 <= b.size()) {
        const quint32 size = u32(b, at + 4);
        ASSERT_EQ(size % 4, 0u);
        ASSERT_GT(size, 0u);
        last = int(u32(b, at));
        if (last == 82) {   // EMR_EXTCREATEFONTINDIRECTW: its LOGFONTW
            fontHeight = qint32(u32(b, at + 12));
            fontFace = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + at + 40));
        }
        if (last == 84)     // EMR_EXTTEXTOUTW: its advances
            for (quint32 k = 0; k < u32(b, at + 44); ++k) advances += qint32(u32(b, at + int(u32(b, at + 72) + 4 * k)));
        at += int(size);
        ++records;
    }
    // The text names the face its advances were measured with, at the em size they were
    // measured at, so that a reader draws it as wide as its advances, whatever face it would
    // take for 宋体 and whatever line height that face has.
    const QFont& measured = gdifont::resolve(CFont(QStringLiteral("宋体"), 20, FW_SEMIBOLD));
    EXPECT_EQ(fontHeight, -measured.pixelSize());
    EXPECT_EQ(fontFace, QFontInfo(measured).family());
    EXPECT_EQ(advances, gdifont::advance(CFont(QStringLiteral("宋体"), 20, FW_SEMIBOLD), QStringLiteral("Q-s曲线")));
    EXPECT_EQ(at, b.size());
    EXPECT_EQ(last, 14);
    EXPECT_EQ(u32(b, 52), quint32(records));           // nRecords
    const QString description = QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + u32(b, 64)),
                                                    int(u32(b, 60)));
    EXPECT_EQ(description, QStringLiteral("AppName") + QChar(0) + QStringLiteral("Image Description") + QChar(0) + QChar(0));

    if (QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv")).isEmpty()) GTEST_SKIP() << "no emf2svg";
    const QString svg = toSvg(file, dir.filePath(QStringLiteral("pic.svg")));
    ASSERT_FALSE(svg.isEmpty());
    EXPECT_TRUE(svg.contains(QStringLiteral("Q-s曲线")));
    EXPECT_TRUE(svg.contains(QStringLiteral("M 10.0000,10.0000 L 200.0000,300.0000")));
    EXPECT_TRUE(svg.contains(QStringLiteral("stroke=\"#C0C0C0\"")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<ellipse")));
}

TEST(MetaFile, ExistingFileIsReplacedOnlyOnYes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.emf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ScriptedPrompt prompt;
    prompt.answers = {IDNO};
    CMetaFile meta;
    EXPECT_EQ(meta.Create(file, 100, 100, 96, 1), nullptr);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("文件名为%1\n的增强型图元文件已存在！\n是否需要删除重建?").arg(file));
    EXPECT_EQ(prompt.shown[0].caption, QStringLiteral("提示"));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    kept.close();

    // Yes: the old file stays until the new picture is complete, then the new one replaces it.
    prompt.answers = {IDYES};
    ASSERT_NE(meta.Create(file, 100, 100, 96, 1), nullptr);
    EXPECT_EQ(QFile(file).size(), 4);
    EXPECT_TRUE(meta.Close());
    EXPECT_GT(QFile(file).size(), 4);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.emf")});
    // A recording that cannot be made leaves the picture there as it was.
    const qint64 before = QFile(file).size();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("old.emf.part")));
    prompt.answers = {IDYES};
    EXPECT_EQ(meta.Create(file, 100, 100, 96, 1), nullptr);
    EXPECT_EQ(QFile(file).size(), before);
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("old.emf.part"))).removeRecursively());
    // Without the pixel flag the size is in millimetres.
    ASSERT_NE(meta.Create(dir.filePath(QStringLiteral("mm.emf")), 50, 70, 96, 0), nullptr);
    EXPECT_EQ(meta.Frame(), CRect(0, 0, 5000, 7000));
    meta.Close();
    EXPECT_EQ(CMetaFile().Close(), true);
    EXPECT_EQ(meta.Create(dir.filePath(QStringLiteral("no/such/dir.emf")), 10, 10, 96, 0), nullptr);
}

TEST(MetaFile, ReportPictureOfTheChartIsAReadableMetafile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv")).isEmpty()) GTEST_SKIP() << "no emf2svg";
    InteractionHost host;
    host.compressionTest();
    ScriptedPrompt prompt;
    CGraph& g = host.chart(CGraph::kQs);
    g.m_style.m_nPictureFormat = 1;
    g.m_bReportPicture = 1;
    host.paint(CGraph::kQs);
    host.paint(CGraph::kQs);  // the second replaces the first without a question
    g.m_bReportPicture = 0;
    EXPECT_TRUE(prompt.shown.empty());
    const QString file = g.ReportPicturePath("emf");
    ASSERT_TRUE(QFile::exists(file));
    QTemporaryDir dir;
    const QString svg = toSvg(file, dir.filePath(QStringLiteral("qs.svg")));
    ASSERT_FALSE(svg.isEmpty());
    EXPECT_TRUE(svg.contains(QStringLiteral("Q-s曲线")));
    EXPECT_TRUE(svg.contains(QStringLiteral("<ellipse")));  // the point markers
}
