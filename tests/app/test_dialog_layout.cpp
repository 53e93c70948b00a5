// Every dialog of the program at the size it opens with: no two visible controls side by side
// overlap, none sticks out of its parent, and no caption is cut.
#include "dialoglayout.h"

#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/gprsportdialog.h"
#include "acquisition/gprsregister.h"
#include "acquisition/ui/enternextloaddialog.h"
#include "acquisition/ui/enterxiezaidialog.h"
#include "acquisition/ui/gprsportchoicedialog.h"
#include "acquisition/ui/gprsregisterdialog.h"
#include "acquisition/ui/gpsinfodialog.h"
#include "acquisition/ui/nextloaddlg.h"
#include "acquisition/ui/senseresultdialog.h"
#include "acquisition/ui/speedsetdialog.h"
#include "acquisition/ui/startexptypedialog.h"
#include "acquisition/ui/warningdlg.h"
#include "app/aboutdlg.h"
#include "app/connnetdlg.h"
#include "app/delnode.h"
#include "app/logindlg.h"
#include "app/passwordmodify.h"
#include "app/progressdlg.h"
#include "app/recovernet.h"
#include "app/singlewire.h"
#include "app/undomousedlg.h"
#include "chart/addafterdlg.h"
#include "chart/dlg_change_hezai.h"
#include "chart/dlg_curve_move.h"
#include "chart/dlg_mark.h"
#include "chart/dlg_move_to.h"
#include "chart/graph.h"
#include "chart/graphxydlg.h"
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "print/printsetdlg.h"
#include "print/ui/dlgselecthead.h"
#include "print/ui/dlgseldefname.h"
#include "print/ui/dlgseldeftip.h"
#include "print/ui/dlgtableheadcustom.h"
#include "print/ui/printsetdialog.h"
#include "report/ui/reportupload.h"
#include "settings/ui/conversiondialog.h"
#include "settings/ui/dlgselpiledata.h"
#include "settings/ui/initsetadddialog.h"
#include "settings/ui/initsetdialog.h"
#include "settings/ui/datasetdialog.h"
#include "settings/ui/sensorsetdialog.h"
#include "settings/ui/sensorsetgrid.h"
#include "settings/ui/wizarddialog.h"
#include "settings/ui/xiezaidialog.h"
#include "widgets/dlg_select.h"
#include "widgets/inputnumdlg.h"
#include "widgets/inputstrdlg.h"
#include "widgets/inputtimedlg.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using dialoglayout::layoutFaults;

namespace {

// One row of the table of dialogs. Construction is put off until check calls make, so one dialog
// exists at a time and it is built after SetUp has prepared the context.
struct DialogCase {
    const char* name;
    // Makes the dialog; pages() walks it through its pages, reporting each by name.
    std::function<std::unique_ptr<QDialog>()> make;
    // Left empty for a dialog without pages. Otherwise it receives the dialog and a callback, and
    // calls the callback after each page change, while that page is still showing.
    std::function<void(QDialog&, const std::function<void(const QString&)>&)> pages = {};
};

// Owns the data objects that many of the dialogs are built over. They are members of the fixture
// because a dialog is given a reference or pointer to them, and so they must outlive it; check
// destroys its dialog before it returns.
class DialogLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The variable belongs to the whole process and other tests of the same program rely on
        // it, so the value found here is put back in TearDown.
        m_previousHome = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", m_home.path().toLocal8Bit());
        AfxSetAppContext(&m_app);
        // Member constructors run before SetUp. The document and the chart are therefore held by
        // pointer and made here, once the home folder and the application context are in place.
        m_doc = std::make_unique<CVOK_QKIVDoc>();
        m_chart = std::make_unique<CGraph>(CGraph::kQs);
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation, while the application context is still set, so
        // that their destructors can still reach it.
        m_chart.reset();
        m_doc.reset();
        AfxSetAppContext(nullptr);
        qputenv("VOK_QKIV_HOME", m_previousHome);
    }

    // Checks the dialog as it opens, then once more for each page it reports. The first pass goes
    // through layoutFaults, which shows the dialog and waits for it; the later ones use
    // shownFaults, since the dialog is already up. Failures are expectations and not assertions,
    // so a faulty page does not keep the remaining pages and dialogs from being checked.
    void check(const DialogCase& c)
    {
        std::unique_ptr<QDialog> dialog = c.make();
        const QStringList first = layoutFaults(*dialog);
        EXPECT_TRUE(first.isEmpty()) << c.name << ":\n  " << first.join(QStringLiteral("\n  ")).toStdString();
        if (!c.pages) return;
        c.pages(*dialog, [&](const QString& page) {
            // A page change posts layout requests, and geometry read before they are handled could
            // still be that of the previous state.
            QApplication::processEvents();
            const QStringList faults = dialoglayout::shownFaults(*dialog);
            EXPECT_TRUE(faults.isEmpty()) << c.name << " / " << page.toStdString() << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
        });
    }

    QTemporaryDir m_home;
    QByteArray m_previousHome;
    CAppContext m_app;
    std::unique_ptr<CVOK_QKIVDoc> m_doc;
    std::unique_ptr<CGraph> m_chart;
    CInitSetDlg m_project;
    CDataSetDlg m_dataSet;
    CSensorSetDlg m_gauges;
    CWizard m_wizard;
    CXieZai m_unloading;
    CConversionDlg m_conversion;
    CGPRSREGISTER m_gprs;
    CDlgSpeedSet m_speeds;
    CEnterNextLoad m_nextLoad;
    CEnterXieZai m_unload;
    CSenseResult m_sensorResult;
    CStartExpTypeDlg m_testKind;
    CGPRSPort m_gprsPort;
    CDlgGpsInfo m_gps;
    CPrintSetDlg m_output;
    // The axis limits dialog gets the addresses of these values, of the two integers and of the
    // flag, so they live in the fixture and not in the lambda that builds the dialog.
    float m_limits[3] = {1000.0f, 40.0f, 0.0f};
    int m_direction = 0, m_startPoint = 0;
    unsigned char m_userLimits = 0;
};

// Gives a factory for dialogs that need nothing from the fixture. The arguments are captured by
// copy, because temporaries in the table, such as its strings, are gone by the time the factory
// runs. For the same reason fixture objects must not be passed through here: the dialog would get
// a copy held by the factory. Those rows use a lambda that captures this. The lambda is mutable so
// that a constructor may also take its arguments by non-const reference.
template <class D, class... A>
std::function<std::unique_ptr<QDialog>()> make(A&&... args)
{
    return [=]() mutable { return std::unique_ptr<QDialog>(new D(args...)); };
}

} // namespace

// Tests the checker itself on a dialog with known faults; without it, a checker that found nothing
// would let the test of the real dialogs pass. The controls are placed so that each fault stands
// alone and can be counted.
TEST(DialogLayoutCheck, SeesOverlapsCutTextsAndStrayControls)
{
    QDialog dialog;
    dialog.resize(300, 200);
    auto* a = new QPushButton(QStringLiteral("A"), &dialog);
    // A covers x 10 to 89 and y 10 to 39, B starts at 60,20, so they share the area from 60,20 to
    // 89,39.
    a->setGeometry(10, 10, 80, 30);
    auto* b = new QPushButton(QStringLiteral("B"), &dialog);
    b->setGeometry(60, 20, 80, 30);
    auto* label = new QLabel(QStringLiteral("一段很长的说明文字"), &dialog);
    // Nine characters in 40 pixels leave less than 5 pixels for each, too narrow at any usual font
    // size.
    label->setGeometry(10, 60, 40, 20);
    auto* group = new QGroupBox(QStringLiteral("很长的分组标题文字"), &dialog);
    group->setGeometry(10, 90, 50, 60);
    auto* framed = new QCheckBox(QStringLiteral("选项"), &dialog);   // inside the group's frame: fine
    framed->setGeometry(100, 130, 100, 30);
    auto* frame = new QGroupBox(QString(), &dialog);
    frame->setGeometry(90, 90, 150, 80);
    // The frame was created later and would lie over the check box. Raising also moves the check
    // box behind the frame in the parent's list of children, which does not matter to the checker,
    // as it tries frames() both ways round for each pair.
    framed->raise();
    auto* stray = new QLineEdit(&dialog);
    // Sticks out on two sides: it ends at x 350 in a dialog 300 wide and at y 210 in one 200 high.
    // It still counts as one fault, since the whole rectangle is tested at once. Starting at x
    // 250, it also stays clear of the frame, which ends at 239.
    stray->setGeometry(250, 180, 100, 30);
    auto* scrolled = new QLineEdit(QStringLiteral("1#,2#,3#,4#,5#,6#,7#,8#"), &dialog);
    scrolled->setGeometry(150, 60, 60, 24);
    auto* narrow = new QPushButton(QStringLiteral("添加自平衡参数"), &dialog);
    narrow->setGeometry(220, 60, 40, 24);
    const QStringList faults = layoutFaults(dialog);
    const auto has = [&](const QString& kind, const QString& text) {
        // Faults are plain lines such as "cut: QLabel #...", so the kind is matched at the start
        // and the control by its caption anywhere after it.
        return std::any_of(faults.begin(), faults.end(), [&](const QString& f) { return f.startsWith(kind) && f.contains(text); });
    };
    // The quotes are part of the search: nameOf puts the caption in quotes, so a letter A
    // elsewhere in the line does not match.
    EXPECT_TRUE(has(QStringLiteral("overlap"), QStringLiteral("\"A\""))) << faults.join('\n').toStdString();
    EXPECT_TRUE(has(QStringLiteral("cut"), QStringLiteral("一段很长的说明文字")));
    EXPECT_TRUE(has(QStringLiteral("cut"), QStringLiteral("很长的分组标题文字")));
    EXPECT_TRUE(has(QStringLiteral("outside"), QStringLiteral("QLineEdit")));
    EXPECT_TRUE(has(QStringLiteral("cut"), QStringLiteral("1#,2#")));
    EXPECT_TRUE(has(QStringLiteral("cut"), QStringLiteral("添加自平衡参数")));
    EXPECT_FALSE(has(QStringLiteral("overlap"), QStringLiteral("选项")));
    // One overlap, one control outside, and four cut texts: the label, the group title, the
    // scrolled field and the narrow button. The exact count makes a false alarm fail the test too.
    EXPECT_EQ(faults.size(), 6) << faults.join('\n').toStdString();
}

// A new dialog is covered by adding a row to the table. Some rows share a fixture object, such as
// m_project for "project" and "self-balanced" or m_gauges for "gauges" and "calibration", so
// whatever an earlier dialog stores there is what the later one opens with.
TEST_F(DialogLayoutTest, EveryDialogOpensWithNothingOverlappedOrCut)
{
    const DialogCase cases[] = {
        {"about", make<CAboutDlg>()},
        {"login", make<CLoginDlg>()},
        {"password", make<CPasswordModify>()},
        {"network", make<CConnNetDlg>()},
        {"single wire", make<CSingleWire>()},
        {"delete node", make<CDelNode>()},
        {"recover network", make<CRecoverNet>()},
        {"undo mouse", make<CUndoMouseDlg>()},
        {"progress", make<CprogressDlg>()},
        {"speeds", [this] { return std::unique_ptr<QDialog>(new CSpeedSetDialog(m_speeds)); }},
        {"next load", [this] { return std::unique_ptr<QDialog>(new CEnterNextLoadDialog(m_nextLoad)); }},
        {"unload", [this] { return std::unique_ptr<QDialog>(new CEnterXieZaiDialog(m_unload)); }},
        {"next level", make<CNextLoadDlg>()},
        {"gps", [this] { return std::unique_ptr<QDialog>(new CGpsInfoDialog(m_gps)); }},
        {"gprs port", [this] { return std::unique_ptr<QDialog>(new CGprsPortDialog(m_gprsPort)); }},
        {"gprs register", [this] { return std::unique_ptr<QDialog>(new CGprsRegisterDialog(m_gprs)); }},
        {"sensor result", [this] { return std::unique_ptr<QDialog>(new CSenseResultDialog(m_sensorResult)); }},
        {"test kind", [this] { return std::unique_ptr<QDialog>(new CStartExpTypeDialog(m_testKind)); }},
        {"warning", make<CWarningDlg>()},
        {"upload", [this] { return std::unique_ptr<QDialog>(new CUploadFileDlg(m_doc.get())); }},
        {"project", [this] { return std::unique_ptr<QDialog>(new CInitSetDialog(m_project, m_doc.get())); }},
        {"self-balanced", [this] { return std::unique_ptr<QDialog>(new CInitSetAddDialog(m_project.m_initSetAdd)); }},
        {"loading", [this] { return std::unique_ptr<QDialog>(new CDataSetDialog(m_dataSet, m_doc.get())); }},
        {"gauges", [this] { return std::unique_ptr<QDialog>(new CSensorSetDialog(m_gauges, m_doc.get())); }},
        {"calibration", [this] { return std::unique_ptr<QDialog>(new CSensorSetGrid(m_gauges.m_SensorSet)); }},
        {"unloading", [this] { return std::unique_ptr<QDialog>(new CXieZaiDialog(m_unloading)); }},
        {"pile data", make<CDlgSelPileData>()},
        {"conversion", [this] { return std::unique_ptr<QDialog>(new CConversionDialog(m_conversion)); },
         [](QDialog& d, const auto& shown) {
             // The cast is sound because the factory in the same row makes exactly this type;
             // factory and page walk have to be changed together.
             auto& c = static_cast<CConversionDialog&>(d);
             for (int tab = 0; tab < 4; ++tab) {
                 c.SelectTab(tab);
                 shown(QString::number(tab));
             }
         }},
        {"wizard", [this] { return std::unique_ptr<QDialog>(new CWizardDialog(m_wizard)); },
         [](QDialog& d, const auto& shown) {
             auto& w = static_cast<CWizardDialog&>(d);
             // Page 1 is the state the wizard opens in and has been checked by then, so the count
             // starts at 2 and OnNext comes before the report. Two steps are taken, reported as
             // "2" and "3".
             for (int page = 2; page <= 3; ++page) {
                 w.OnNext();
                 shown(QString::number(page));
             }
         }},
        {"output settings", [this] { return std::unique_ptr<QDialog>(new CPrintSetDialog(m_output, nullptr, m_doc.get())); },
         [](QDialog& d, const auto& shown) {
             auto& p = static_cast<CPrintSetDialog&>(d);
             // The entries are chosen by their caption, so these strings have to match the
             // captions in the dialog's tree. The same string names the page in a failure message.
             for (const char16_t* item : {u"表头", u"曲线样式", u"标题和坐标", u"标记和背景", u"纸张", u"页边距",
                                          u"页码", u"页眉页脚", u"曲线部分", u"表格部分"}) {
                 p.SelectTreeItem(QString::fromUtf16(item));
                 shown(QString::fromUtf16(item));
             }
         }},
        {"select head", make<CDlgSelectHead>()},
        {"head name", make<CDlgSelDefName>(QStringLiteral("自定义表格标题"), QStringLiteral("表格标题名称"), nullptr)},
        {"head tip", make<CDlgSelDefTip>(nullptr)},
        {"summary head", [this] { return std::unique_ptr<QDialog>(new CDLGTableHeadCustom(m_doc.get(), 0, nullptr)); }},
        {"detail head", [this] { return std::unique_ptr<QDialog>(new CDLGTableHeadCustom(m_doc.get(), 1, nullptr)); }},
        {"curve head", [this] { return std::unique_ptr<QDialog>(new CDLGTableHeadCustom(m_doc.get(), 2, nullptr)); }},
        {"move to", make<CDlg_Move_To>(10.0f)},
        {"change load", make<CDlg_Change_Hezai>(100.0f)},
        {"curve move", make<CDlg_curve_move>()},
        {"add after", make<CAddAfterDlg>(nullptr, true)},
        {"insert before", make<CAddAfterDlg>(nullptr, false)},
        {"axis limits", [this] {
             // The first six arguments are addresses inside the fixture; the three numbers at the
             // end repeat the starting values of m_limits.
             return std::unique_ptr<QDialog>(new CGraphXYDlg(&m_limits[0], &m_limits[1], &m_limits[2], &m_direction,
                                                             &m_startPoint, &m_userLimits, false, 1000.0f, 40.0f, 0.0f));
         }},
        {"mark", [this] { return std::unique_ptr<QDialog>(new CDlg_Mark(m_chart.get())); }},
        {"select", make<CDlg_Select>()},
        {"keypad", make<CInputNumDlg>(QStringLiteral("最大加载量"), 1250.5f, nullptr)},
        {"keyboard", make<CInputStrDlg>(QStringLiteral("工程名称"), QStringLiteral("Pile 12#"), nullptr)},
        {"time", make<CInputTimeDlg>()},
    };
    for (const DialogCase& c : cases) check(c);
}
