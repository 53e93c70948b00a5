// The network dialogs: the settings read once from Config.ini, the port lists, the OK checks,
// the touch keypad on the lists, the node choosers, and the restore-project command that
// binds a restored test to its node.
#include "apptestenv.h"

#include "app/connnetdlg.h"
#include "app/delnode.h"
#include "app/netformports.h"
#include "app/recovernet.h"
#include "app/singlewire.h"
#include "platform/programdir.h"
#include "platform/prompt.h"
#include "res/resource.h"
#include "settings/ui/touchentry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace res;

namespace {

// The order matters to the expectations: the bare number 2 means the second entry, /dev/ttyS1,
// CSingleWire preselects the last entry, and the tooltip check reads entry 2.
const QList<netform::PortItem> kPorts = {
    {QStringLiteral("/dev/ttyS0"), QStringLiteral("通信端口 (COM1)")},
    {QStringLiteral("/dev/ttyS1"), QStringLiteral("通信端口 (COM2)")},
    {QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB-SERIAL CH340 (COM10)")},
};

// Config.ini of the program folder with the given content for the test's time; null: none.
class ConfigFile {
public:
    // Keeps whatever Config.ini the program folder already has before Write() replaces it, so the
    // destructor can put it back.
    explicit ConfigFile(const char* content) : m_path(programFile(QStringLiteral("Config.ini")))
    {
        QFile f(m_path);
        if (f.open(QIODevice::ReadOnly)) m_saved = f.readAll();
        // Kept apart from m_saved because a missing file and an empty one both leave m_saved
        // empty, and only the second must be created again at the end.
        m_existed = f.exists();
        f.close();
        Write(content);
    }
    // Removes the test's file first, so a folder that had no Config.ini ends without one, and one
    // that had it gets the saved bytes back.
    ~ConfigFile()
    {
        QFile::remove(m_path);
        if (m_existed) {
            QFile f(m_path);
            if (f.open(QIODevice::WriteOnly)) f.write(m_saved);
        }
    }
    // The old file goes before the null check, so a null content leaves no file at all. The file
    // is opened without the Text flag, so "\r\n" and "\n" reach the disk exactly as the test
    // spells them.
    void Write(const char* content) const
    {
        QFile::remove(m_path);
        if (!content) return;
        QFile f(m_path);
        if (f.open(QIODevice::WriteOnly)) f.write(content);
    }
    // A file that can't be opened reads as empty, the same result as an empty file.
    QByteArray Read() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString m_path;
    QByteArray m_saved;
    bool m_existed = false;
};

// Replaces the machine's ports with kPorts, so the expected texts don't depend on the hardware.
// The lister and the node list live outside the fixture, so TearDown resets both, also after a
// test left early by an ASSERT.
class NetDialogs : public ::testing::Test {
protected:
    void SetUp() override { netform::SetPortLister([] { return kPorts; }); }
    void TearDown() override
    {
        netform::SetPortLister({});
        AfxGetAppContext().m_nodes.clear();
    }
    ScriptedPrompt answers;
};

// Drives a dialog's OK check without exec(): the button is found by its object name, the decimal
// form of IDOK. True means the dialog accepted; a refusal leaves the result at 0 and its message
// in the scripted prompt.
template <class Dlg>
bool confirm(Dlg& dlg)
{
    // The same dialog object may be confirmed twice, as in the single-wire test. Without this
    // reset a refused second press would still show the Accepted of the first.
    dlg.setResult(0);
    // The OK button, as the user presses it.
    dlg.template findChild<QPushButton*>(QString::number(IDOK))->click();
    return dlg.result() == QDialog::Accepted;
}

} // namespace

TEST_F(NetDialogs, ConnNetSettingsComeFromConfigOnceAndSelectTheirItems)
{
    struct Case {
        const char* ini;
        const char* port;
        const char* count;
        const char* limit;
    };
    // The last row also has its section and key names in lower case and plain "\n" line ends. Its
    // point=9 matches none of the eight count items, so the first one, "1", stays selected, while
    // port=2 gives the second port.
    const Case cases[] = {
        // No file, or no section: "NoFound" everywhere, so the first item of each list.
        {nullptr, "/dev/ttyS0", "1", "1"},
        {"[UserInfo]\r\nPoint=5\r\n", "/dev/ttyS0", "1", "1"},
        {"[NetWordInfo]\r\nPort=/dev/ttyUSB0\r\nPoint=3\r\nLimitTime=10\r\n", "/dev/ttyUSB0", "3", "10"},
        // A bare port number of an older file names the n-th listed port.
        {"[networdinfo]\nport=2\npoint=9\n", "/dev/ttyS1", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        // Must come before the dialog, whose constructor reads the file. Each pass restores the
        // folder's own file when this object goes out of scope.
        ConfigFile ini(c.ini);
        CConnNetDlg dlg;
        // Checked before OnInitDialog(), which shows that the values are already filled in by
        // construction.
        if (!c.ini) {
            EXPECT_EQ(dlg.m_strPort, QStringLiteral("NoFound"));
            EXPECT_EQ(dlg.m_strPoint, QStringLiteral("NoFound"));
            EXPECT_EQ(dlg.m_strLimitTime, QStringLiteral("NoFound"));
        }
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.m_comboPort->currentText(), QString::fromUtf8(c.port));
        EXPECT_EQ(dlg.m_comboPoint->currentText(), QString::fromUtf8(c.count));
        EXPECT_EQ(dlg.m_comboLimit->currentText(), QString::fromUtf8(c.limit));
        EXPECT_EQ(dlg.m_comboPort->count(), 3);
        EXPECT_EQ(dlg.m_comboPort->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("USB-SERIAL CH340 (COM10)"));
        EXPECT_EQ(dlg.m_comboPoint->count(), 8);
        EXPECT_EQ(dlg.m_comboLimit->count(), 6);
        // Both checkboxes start cleared, their lists disabled; the limit is not offered.
        EXPECT_FALSE(dlg.m_checkPoint->isChecked());
        EXPECT_FALSE(dlg.m_comboPoint->isEnabled());
        // isHidden() is true only for a widget hidden on its own account. The dialog isn't shown
        // here, so isVisible() would be false for every control and prove nothing.
        EXPECT_TRUE(dlg.m_checkLimit->isHidden());
        EXPECT_TRUE(dlg.m_comboLimit->isHidden());
    }

    // Read once: a later file changes nothing, and a confirmed choice is not written back.
    ConfigFile ini("[NetWordInfo]\r\nPoint=3\r\n");
    CConnNetDlg dlg;
    // Falls between construction and OnInitDialog(), so the 3 expected below can only come from
    // the first content.
    ini.Write("[NetWordInfo]\r\nPoint=6\r\n");
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_comboPoint->currentText(), QStringLiteral("3"));
    // Index 4 is the fifth item, "5", a value found in neither version of the file.
    dlg.m_comboPoint->setCurrentIndex(4);
    ASSERT_TRUE(confirm(dlg));
    EXPECT_EQ(dlg.m_strPoint, QStringLiteral("5"));
    EXPECT_EQ(ini.Read(), QByteArray("[NetWordInfo]\r\nPoint=6\r\n"));
    // The choice lasts for the next opening.
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_comboPoint->currentText(), QStringLiteral("5"));
}

// The rows follow the order of the checks: the port first, then count and limit both empty, then
// the count's value, which matters only while its checkbox is ticked.
TEST_F(NetDialogs, ConnNetOkChecksItsValues)
{
    struct Case {
        const char* port;
        bool countOn;
        const char* count;
        const char* limit;
        const char* message;   // null: the dialog closes with OK
    };
    // Spaces alone count as no port. A count of 12 passes although the list ends earlier, so typed
    // values aren't held to the items. With the checkbox off even "abc" is accepted, and an empty
    // count passes as long as a limit is given.
    const Case cases[] = {
        {"", false, "1", "1", "请输入串口号"},
        {"   ", true, "2", "1", "请输入串口号"},
        {"/dev/ttyS1", false, "", "", "请输入节点个数或者超时时间"},
        {"/dev/ttyS1", true, "abc", "1", "子节点个数应为正整数"},
        {"/dev/ttyS1", true, "0", "1", "子节点个数应为正整数"},
        {"/dev/ttyS1", true, "12", "1", nullptr},
        {"/dev/ttyS1", false, "", "3", nullptr},
        {"/dev/pts/7", false, "abc", "1", nullptr},
    };
    ConfigFile ini(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + "/" + c.count + "/" + c.limit);
        // The prompt belongs to the fixture and keeps its messages from row to row, so each row
        // starts with an empty record.
        answers.shown.clear();
        CConnNetDlg dlg;
        dlg.OnInitDialog();
        dlg.m_checkPoint->setChecked(c.countOn);
        dlg.m_comboPort->setEditText(QString::fromUtf8(c.port));
        dlg.m_comboPoint->setEditText(QString::fromUtf8(c.count));
        // The limit list is hidden, yet its text still takes part in the check: "3" lets the row
        // with an empty count through, while an empty limit gets it refused.
        dlg.m_comboLimit->setEditText(QString::fromUtf8(c.limit));
        const bool closed = confirm(dlg);
        if (c.message) {
            EXPECT_FALSE(closed);
            EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)});
        } else {
            EXPECT_TRUE(closed);
            EXPECT_TRUE(answers.shown.empty());
            EXPECT_EQ(dlg.m_strPort, QString::fromUtf8(c.port));
            EXPECT_EQ(dlg.m_bPoint, c.countOn ? 1 : 0);
        }
    }
}

// Uses click(), which emits clicked() as a user's press does; setChecked() alone would not. The
// limit list must stay disabled whatever the count checkbox does.
TEST_F(NetDialogs, CountCheckboxEnablesItsList)
{
    ConfigFile ini(nullptr);
    CConnNetDlg dlg;
    dlg.OnInitDialog();
    dlg.m_checkPoint->click();
    EXPECT_EQ(dlg.m_bPoint, 1);
    EXPECT_TRUE(dlg.m_comboPoint->isEnabled());
    EXPECT_FALSE(dlg.m_comboLimit->isEnabled());
    dlg.m_checkPoint->click();
    EXPECT_EQ(dlg.m_bPoint, 0);
    EXPECT_FALSE(dlg.m_comboPoint->isEnabled());
    // The checkbox state lasts for the next opening.
    dlg.m_checkPoint->click();
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.m_checkPoint->isChecked());
    EXPECT_TRUE(dlg.m_comboPoint->isEnabled());
}

// One dialog object goes through acceptance, refusal and a second OnInitDialog(), so the test also
// covers what is left over from the earlier steps.
TEST_F(NetDialogs, SingleWireOffersTheLastPortAndWantsOne)
{
    CSingleWire dlg;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_comboPort->currentText(), QStringLiteral("/dev/ttyUSB0"));
    ASSERT_TRUE(confirm(dlg));
    EXPECT_EQ(dlg.m_strPort, QStringLiteral("/dev/ttyUSB0"));

    dlg.m_comboPort->setEditText(QString());
    EXPECT_FALSE(confirm(dlg));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请输入串口号")});

    // Without any port the list stays empty and a path can still be typed.
    netform::SetPortLister([] { return QList<netform::PortItem>{}; });
    // Fills the list again from the new lister. A count of 0 shows that the three earlier items
    // were dropped, not added to.
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_comboPort->count(), 0);
    EXPECT_TRUE(dlg.m_comboPort->currentText().isEmpty());
    // With no ports there is no first one, so the number gives an empty string. A path is returned
    // with its outer spaces trimmed and need not be in the list.
    EXPECT_EQ(netform::ResolvePort(QStringLiteral("1")), QString());
    EXPECT_EQ(netform::ResolvePort(QStringLiteral(" /dev/pts/3 ")), QStringLiteral("/dev/pts/3"));
}

// A typed port number names the port of that number in number order, and both network
// dialogs say which device they open.
TEST_F(NetDialogs, TypedPortNumberNamesThePortOfThatNumberAndTheDialogsShowIt)
{
    // Handed over in plain text order, with ttyS10 and ttyS11 ahead of ttyS2. By number the order
    // is ttyS0, ttyS1, ttyS2, ttyS3, ttyS10, ttyS11, ttyUSB0, so 3 means ttyS2, 5 means ttyS10, 7
    // means ttyUSB0, and 8 names nothing.
    netform::SetPortLister([] {
        QList<netform::PortItem> ports;
        for (const char* name : {"ttyS0", "ttyS1", "ttyS10", "ttyS11", "ttyS2", "ttyS3", "ttyUSB0"})
            ports.append({QStringLiteral("/dev/") + QLatin1String(name), QString()});
        return ports;
    });
    struct Case {
        const char* typed;
        const char* device;
        const char* line;
    };
    const Case cases[] = {
        {"3", "/dev/ttyS2", "打开设备：/dev/ttyS2"},
        {"4", "/dev/ttyS3", "打开设备：/dev/ttyS3"},
        {"5", "/dev/ttyS10", "打开设备：/dev/ttyS10"},
        {"7", "/dev/ttyUSB0", "打开设备：/dev/ttyUSB0"},
        {"8", "", "没有第8个串口"},
        {"/dev/ttyS11", "/dev/ttyS11", "打开设备：/dev/ttyS11"},
    };
    CSingleWire wire;
    wire.OnInitDialog();
    // The drop-down must show the same order that the typed numbers use: index 4 is the fifth
    // port.
    EXPECT_EQ(wire.m_comboPort->itemText(4), QStringLiteral("/dev/ttyS10"));
    CConnNetDlg net;
    net.OnInitDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(netform::ResolvePort(QString::fromUtf8(c.typed)), QString::fromUtf8(c.device));
        // The casts give both pointers one type, which the braced list needs to be deduced.
        for (QDialog* dlg : {static_cast<QDialog*>(&wire), static_cast<QDialog*>(&net)}) {
            QComboBox* port = dlg == &wire ? wire.m_comboPort : net.m_comboPort;
            // Selecting the old text makes the typed keys replace it. Otherwise "4" would be added
            // to the "3" of the row before.
            port->lineEdit()->selectAll();
            QTest::keyClicks(port->lineEdit(), QString::fromUtf8(c.typed));
            auto* line = dlg->findChild<QLabel*>(QStringLiteral("portDevice"));
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text(), QString::fromUtf8(c.line));
        }
    }
}

// A focus change on the count list should ask for a number exactly once and put the answer into
// the list.
TEST_F(NetDialogs, TouchModeOpensTheKeypadOverAList)
{
    ConfigFile ini(nullptr);
    // A reference into the application context, so the flag outlives this test and has to be set
    // back to 0.
    unsigned char& touch = AfxGetAppContext().m_bSoftKeyboard;
    touch = 1;
    int asked = 0;
    // Stands in for the keypad: it counts the requests and answers 6 at once. The previous entry
    // is kept so it can be put back.
    const auto old = touchentry::setNumberEntry([&asked](QWidget*, const QString&, QString* value) {
        ++asked;
        *value = QStringLiteral("6");
        return true;
    });
    CConnNetDlg dlg;
    dlg.OnInitDialog();
    dlg.m_checkPoint->setChecked(true);
    // Enabled directly because setChecked() doesn't emit clicked(), and a disabled list can't take
    // the focus.
    dlg.m_comboPoint->setEnabled(true);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Focus events reach a widget only while its window is active, so the test waits for that
    // before it moves the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.m_comboPoint->setFocus(Qt::MouseFocusReason);
    // Polls with the event loop running, so the answer may arrive after setFocus() has returned.
    QTRY_COMPARE(dlg.m_comboPoint->currentText(), QStringLiteral("6"));
    EXPECT_EQ(asked, 1);
    // The keypad's close gives no second request; without touch mode the focus opens nothing.
    touch = 0;
    dlg.m_comboPort->setFocus(Qt::MouseFocusReason);
    // Gives a request that is still queued time to run and be counted before the number is
    // compared again.
    QTest::qWait(20);
    EXPECT_EQ(asked, 1);
    dlg.hide();
    touchentry::setNumberEntry(old);
}

// The three nodes cover the cases: one without a document, one whose test is running and one whose
// test has ended. Restoring offers only the first; deleting lists all three but refuses the
// running one.
TEST_F(NetDialogs, NodeChoosersListNodesAndCheckTheChoice)
{
    CVOK_QKIVDoc running;
    CVOK_QKIVDoc ended;
    ended.m_bTestEnded = true;
    // The cast is required, since 0xDEADBEEF doesn't fit an int and a braced list forbids the
    // narrowing. The lists show the device as eight lower-case hex digits and the address as two,
    // so 0x42 reads "00000042" and 0x05 reads "05".
    AfxGetAppContext().m_nodes = {
        {0x1a, 0x00C0FFEE, 0, nullptr}, {0x05, int(0xDEADBEEFu), 0, &running}, {0x2b, 0x42, 0, &ended}};

    CRecoverNet recover;
    recover.OnInitDialog();
    EXPECT_EQ(recover.windowTitle(), QStringLiteral("原有节点信息"));
    ASSERT_EQ(recover.m_comboDevice->count(), 1);   // only the free node
    EXPECT_EQ(recover.m_comboDevice->itemText(0), QStringLiteral("00c0ffee"));
    EXPECT_EQ(recover.m_comboAddress->itemText(0), QStringLiteral("1a"));
    EXPECT_TRUE(recover.m_comboAddress->isHidden());
    ASSERT_TRUE(confirm(recover));
    EXPECT_EQ(recover.m_nAddress, 0x1a);

    CDelNode del;
    del.OnInitDialog();
    ASSERT_EQ(del.m_comboDevice->count(), 3);
    EXPECT_EQ(del.m_comboDevice->itemText(1), QStringLiteral("deadbeef"));
    // A choice in one list is followed by the other.
    del.m_comboDevice->setCurrentIndex(1);
    // setCurrentIndex() doesn't emit activated(), which Qt keeps for a user's choice, so the
    // signal is sent by hand to make the other list follow.
    emit del.m_comboDevice->activated(1);
    EXPECT_EQ(del.m_comboAddress->currentText(), QStringLiteral("05"));
    EXPECT_FALSE(confirm(del));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("该节点有实验正在进行,请结束实验并关闭对应文档")});
    del.m_comboAddress->setCurrentIndex(2);
    emit del.m_comboAddress->activated(2);
    EXPECT_EQ(del.m_comboDevice->currentText(), QStringLiteral("00000042"));
    // Node 0x2b still has a document, but its m_bTestEnded is set, so the deletion is allowed.
    EXPECT_TRUE(confirm(del));
    EXPECT_EQ(del.m_nAddress, 0x2b);

    // No node to choose.
    AfxGetAppContext().m_nodes.clear();
    // Drops the refusal recorded for the running node, so only the new message is compared.
    answers.shown.clear();
    recover.OnInitDialog();
    EXPECT_FALSE(confirm(recover));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请选择节点")});
}

namespace {

// The restore-project command over the shell; the fake open consumes the restore request as
// the document's open does.
class RecoverProjectTest : public ShellTest {
protected:
    // ShellTest::SetUp() and Start() come first because the rest works on m_tmpl and m_frame.
    void SetUp() override
    {
        ShellTest::SetUp();
        Start();
        m_tmpl->m_ops.openDocument = [](CVOK_QKIVDoc& d, const QString& path) {
            CAppContext& ctx = AfxGetAppContext();
            // A request of 1 means that a restore is waiting. Opening takes it and sets it to 0,
            // so a later ordinary open isn't treated as a restore.
            d.m_bRestore = ctx.m_nRestoreRequest == 1;
            if (d.m_bRestore) ctx.m_nRestoreRequest = 0;
            if (d.m_bRestore && path.endsWith(QStringLiteral(".VOK"))) {
                // Refuses the file and leaves 3 behind, not 0. The command itself therefore has to
                // clear the request, which the refusal test checks.
                ctx.m_nRestoreRequest = 3;
                return false;
            }
            d.SetPathName(path);
            return true;
        };
        AfxGetAppContext().m_nodes = {{0x11, int(0xAABBCCDDu), 0, nullptr}, {0x12, 0x77, 0, nullptr}};
        // Takes the place of showing the node dialog: a negative choice cancels, any other index
        // is selected and confirmed through the real OK check.
        CNodeChoiceDlg::SetRunner([this](CNodeChoiceDlg& dlg) {
            ++dialogs;
            if (choice < 0) return int(IDCANCEL);
            dlg.m_comboDevice->setCurrentIndex(choice);
            emit dlg.m_comboDevice->activated(choice);
            return confirm(dlg) ? int(IDOK) : int(IDCANCEL);
        });
        // Needed after the nodes are set, so that the command's state is worked out from them.
        m_frame->UpdateCommandUI();
    }
    // The runner captures this fixture and the nodes may point to documents, so both are reset
    // before the base class tears down.
    void TearDown() override
    {
        CNodeChoiceDlg::SetRunner({});
        AfxGetAppContext().m_nodes.clear();
        ShellTest::TearDown();
    }
    ScriptedPrompt answers;
    // Index into the device list; -1 cancels the dialog. The default 1 picks node 0x12.
    int choice = 1;
    int dialogs = 0;
};

} // namespace

TEST_F(RecoverProjectTest, RestoredTestTakesTheChosenNode)
{
    // The command's button is hidden; its update state is what counts.
    EXPECT_TRUE(m_frame->CommandState(ID_RECOVER_PROJECT).enabled);
    answers.fileAnswers = {MakeFile(QStringLiteral("pile.ORG"))};
    m_frame->OnCommand(ID_RECOVER_PROJECT);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(m_tmpl->GetDocuments().size(), 1u);
    CVOK_QKIVDoc* doc = m_tmpl->GetDocuments().front();
    // Index 1 is the node with address 0x12 and device 0x77. The document's settings hold the same
    // values as hex text, "12" and "00000077".
    EXPECT_EQ(doc->m_nNodeAddress, 0x12);
    EXPECT_EQ(doc->m_dlgInitSet.m_strDeviceId, QStringLiteral("00000077"));
    EXPECT_EQ(doc->m_dlgInitSet.m_strDeviceIp, QStringLiteral("12"));
    EXPECT_TRUE(doc->m_bAcquisition);
    // The link runs both ways: the document knows its address and the node entry points to the
    // document, which is what marks the node as taken.
    EXPECT_EQ(AfxGetAppContext().m_nodes[1].pDoc, doc);
    EXPECT_EQ(AfxGetAppContext().m_nodes[0].pDoc, nullptr);
    EXPECT_EQ(AfxGetAppContext().m_nRestoreRequest, 0);

    // The other node is still free; once it is taken too the command goes grey.
    choice = 0;
    answers.fileAnswers = {MakeFile(QStringLiteral("second.ORG"))};
    m_frame->OnCommand(ID_RECOVER_PROJECT);
    ASSERT_EQ(m_tmpl->GetDocuments().size(), 2u);
    EXPECT_EQ(m_tmpl->GetDocuments().back()->m_nNodeAddress, 0x11);
    // The state is recomputed here, after the second node was bound, before it is read.
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(m_frame->CommandState(ID_RECOVER_PROJECT).enabled);
}

// Each way out must leave the request at 0, no document open and the node free; a leftover request
// would turn the next ordinary open into a restore.
TEST_F(RecoverProjectTest, CancelledOrRefusedRecoveryLeavesNoRequestBehind)
{
    struct Case {
        const char* what;
        int choice;
        const char* file;   // null: the file dialog is cancelled
    };
    const Case cases[] = {
        {"node dialog cancelled", -1, "pile.ORG"},
        {"file dialog cancelled", 1, nullptr},
        {"analysis file refused", 1, "pile.VOK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        choice = c.choice;
        // An empty answer list makes the file dialog count as cancelled, so answers from an
        // earlier row must not remain.
        answers.fileAnswers.clear();
        if (c.file) answers.fileAnswers.push_back(MakeFile(QString::fromUtf8(c.file)));
        m_frame->OnCommand(ID_RECOVER_PROJECT);
        EXPECT_EQ(AfxGetAppContext().m_nRestoreRequest, 0);
        EXPECT_TRUE(m_tmpl->GetDocuments().empty());
        EXPECT_EQ(AfxGetAppContext().m_nodes[1].pDoc, nullptr);
    }
    // The file dialog is asked only after a node was chosen.
    EXPECT_EQ(answers.fileChoices.size(), 2u);
}
