// The GPRS link's windows on their records: the port choice, the registration, the site
// position, the waiting window of the GPS query, and the runners that open them.
#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/gprsportdialog.h"
#include "acquisition/gprsregister.h"
#include "acquisition/ui/gprsdialogs.h"
#include "acquisition/ui/gprsportchoicedialog.h"
#include "acquisition/ui/gprsregisterdialog.h"
#include "acquisition/ui/gpsinfodialog.h"
#include "acquisition/waitingjob.h"
#include "app/modalscript.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Opens the dialogs on their records and presses buttons by object name, checking messages, window
// state and what reaches the record. The first tests build a dialog directly and work it by hand.
// The later ones install the runners and go through DoModal or waitingjob::Run, which block, so
// the user's part is scripted beforehand or played by a timer. Runners and the port lister are
// static state shared between tests, so the fixture clears them after each one.
class GprsDialogsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CGPRSPort::SetRunner(nullptr);
        CGPRSPort::SetPortLister(nullptr);
        CGPRSREGISTER::SetRunner(nullptr);
        CDlgGpsInfo::SetRunner(nullptr);
        waitingjob::SetRunner(nullptr);
    }
    // Static, so that scripts without captures can call it. The assertion returns from this helper
    // alone: the calling test goes on after a missing button.
    static void press(QWidget* dialog, const char* name)
    {
        auto* button = dialog->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QLineEdit* edit(QWidget* dialog, int id) { return dialog->findChild<QLineEdit*>(QString::number(id)); }

    ScriptedPrompt m_prompt;
};

// Finds the window by object name among the visible top-level ones. Null means not yet opened or
// already closed, and the waiting test relies on both meanings.
QProgressDialog* shownWaitingWindow(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return qobject_cast<QProgressDialog*>(w);
    return nullptr;
}

} // namespace

// The dialog checks its fields in a fixed order and stops at the first empty one, so filling one
// field per pass moves the message on to the next.
TEST_F(GprsDialogsTest, RegisterDialogRefusesEmptyTextsInOrderAndKeepsTheRecord)
{
    CGPRSREGISTER record;
    // Start values may come from an earlier registration's settings.
    record.m_strDeviceId.clear();
    record.m_strInspector.clear();
    record.m_strSiteAddress.clear();
    record.m_strUserName.clear();
    CGprsRegisterDialog dialog(record);
    dialog.show();
    const struct {
        int control;
        QString text;
        QString message;   // after filling this field, the message of the next empty one
    } steps[] = {
        {0, QString(), QStringLiteral("请输入设备ID")},
        {CGPRSREGISTER::IDC_DEVICE_ID, QStringLiteral("DEV"), QStringLiteral("请输入检测人员")},
        {CGPRSREGISTER::IDC_INSPECTOR, QStringLiteral("A"), QStringLiteral("请输入工地地址")},
        {CGPRSREGISTER::IDC_SITE_ADDRESS, QStringLiteral("B"), QStringLiteral("请输入检测用户名")},
        {CGPRSREGISTER::IDC_USER_NAME, QStringLiteral("u"), QString()},
    };
    // The model is checked last; cleared, it makes even the pass with the four other fields filled
    // a refusal.
    dialog.Edit(CGPRSREGISTER::IDC_MODEL)->clear();
    for (const auto& step : steps) {
        if (step.control) dialog.Edit(step.control)->setText(step.text);
        press(&dialog, "IDOK");
        EXPECT_TRUE(dialog.isVisible());
        // Rejected is also the result of a dialog that is still open, so it is the visible check
        // above that shows the refusal kept the window.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        if (!step.message.isEmpty()) EXPECT_EQ(m_prompt.lastText(), step.message);
        else EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请输入设备型号"));
        // From the second pass on the field holds DEV, yet the record stays empty until a press of
        // OK passes all the checks.
        EXPECT_TRUE(record.m_strDeviceId.isEmpty());
    }
    dialog.Edit(CGPRSREGISTER::IDC_MODEL)->setText(QStringLiteral("M1"));
    press(&dialog, "IDOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.m_strDeviceId, QStringLiteral("DEV"));
    EXPECT_EQ(record.m_strModel, QStringLiteral("M1"));
}

TEST_F(GprsDialogsTest, RegisterDialogLimitsAndReadOnlyPosition)
{
    CGPRSREGISTER record;
    CGprsRegisterDialog dialog(record);
    const struct {
        int control;
        int limit;
    } limits[] = {{1207, 20}, {1208, 20}, {1209, 60}, {1006, 10}, {1009, 16}};
    for (const auto& l : limits) EXPECT_EQ(dialog.Edit(l.control)->maxLength(), l.limit) << l.control;
    EXPECT_FALSE(dialog.Edit(CGPRSREGISTER::IDC_LONGITUDE)->isEnabled());
    EXPECT_EQ(dialog.Edit(CGPRSREGISTER::IDC_LATITUDE)->text(), QStringLiteral("99.99"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("GPRS注册信息"));
}

TEST_F(GprsDialogsTest, PortDialogNeedsAChoice)
{
    CGPRSPort record;
    CGPRSPort::SetPortLister([] { return QStringList(); });
    CGprsPortDialog empty(record);
    empty.show();
    EXPECT_EQ(empty.m_comboPort->count(), 0);
    press(&empty, "IDOK");
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请选择串口号"));
    EXPECT_TRUE(empty.isVisible());

    // Set before the second dialog is built, since that dialog has its list filled by the time its
    // constructor returns.
    CGPRSPort::SetPortLister([] { return QStringList{QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")}; });
    CGprsPortDialog listed(record);
    EXPECT_EQ(listed.windowTitle(), QStringLiteral("GPRS串口号选择"));
    EXPECT_EQ(listed.m_comboPort->objectName(), QString::number(CGPRSPort::IDC_PORT));
    EXPECT_EQ(listed.m_comboPort->currentText(), QStringLiteral("/dev/ttyS0"));
    EXPECT_TRUE(listed.m_comboPort->isEditable());
    // A port outside the list is accepted as typed, so the record takes the edit text and not the
    // selected entry.
    listed.m_comboPort->setEditText(QStringLiteral("/dev/pts/9"));
    listed.OnOK();
    EXPECT_EQ(listed.result(), QDialog::Accepted);
    EXPECT_EQ(record.m_strPort, QStringLiteral("/dev/pts/9"));
}

TEST_F(GprsDialogsTest, PositionDialogShowsTheRecordAndReadsItBackOnOkOnly)
{
    CDlgGpsInfo record;
    // More digits than the field shows: the text has six significant digits, 113.123, so reading
    // it back would change the record. The exact comparison after the cancel therefore proves that
    // nothing was read back.
    record.m_fLongitude = 113.123456789f;
    record.m_fLatitude = 23.5f;
    {
        CGpsInfoDialog dialog(record);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("GPS位置信息"));
        EXPECT_EQ(dialog.Edit(CDlgGpsInfo::IDC_LONGITUDE)->text(), QStringLiteral("113.123"));
        EXPECT_EQ(dialog.Edit(CDlgGpsInfo::IDC_LATITUDE)->text(), QStringLiteral("23.5"));
        // The fetch button is in the layout but never shown.
        auto* fetch = dialog.findChild<QPushButton*>(QString::number(CDlgGpsInfo::IDC_FETCH));
        ASSERT_NE(fetch, nullptr);
        // This tells something because the dialog itself is shown; in an unshown window a child
        // reports not visible anyway.
        EXPECT_FALSE(fetch->isVisible());
        dialog.Edit(CDlgGpsInfo::IDC_LONGITUDE)->setText(QStringLiteral("99.9"));
        press(&dialog, "IDCANCEL");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(record.m_fLongitude, 113.123456789f);
    }
    CGpsInfoDialog dialog(record);
    dialog.Edit(CDlgGpsInfo::IDC_LONGITUDE)->setText(QStringLiteral("114.3"));
    // The number is read up to the first character that does not fit, so the trailing x is dropped
    // and OK still accepts.
    dialog.Edit(CDlgGpsInfo::IDC_LATITUDE)->setText(QStringLiteral("22.7x"));
    press(&dialog, "IDOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(record.m_fLongitude, 114.3f);
    EXPECT_EQ(record.m_fLatitude, 22.7f);
}

TEST_F(GprsDialogsTest, InstalledRunnersOpenTheDialogsOnTheRecords)
{
    QWidget frame;
    // The getter supplies the parent window: the port dialog gets the frame, while the
    // registration below opens without a parent.
    installGprsDialogs([&frame] { return &frame; });

    CGPRSPort::SetPortLister([] { return QStringList{QStringLiteral("/dev/ttyS0")}; });
    CGPRSPort port;
    // Set up before DoModal, which does not return until the script has closed the window.
    ModalScript portScript([](QWidget* w) { press(w, "IDOK"); });
    EXPECT_EQ(port.DoModal(), int(IDOK));
    EXPECT_EQ(portScript.className, QByteArray("CGprsPortDialog"));
    EXPECT_EQ(portScript.parent, &frame);
    EXPECT_EQ(port.m_strPort, QStringLiteral("/dev/ttyS0"));

    CGPRSREGISTER reg;
    // These fields are filled because an empty one would make OK refuse and keep DoModal from
    // returning.
    reg.m_strDeviceId = QStringLiteral("DEV0001");
    reg.m_strInspector = QStringLiteral("A");
    reg.m_strSiteAddress = QStringLiteral("B");
    reg.m_strUserName = QStringLiteral("u");
    // Cancel comes first: the typed DEV0002 must not reach the record, and after an OK the record
    // would hold it already.
    const struct {
        const char* button;
        int answer;
        QString deviceId;
    } registrations[] = {
        {"IDCANCEL", IDCANCEL, QStringLiteral("DEV0001")},
        {"IDOK", IDOK, QStringLiteral("DEV0002")},
    };
    for (const auto& r : registrations) {
        ModalScript script([&r](QWidget* w) {
            edit(w, CGPRSREGISTER::IDC_DEVICE_ID)->setText(QStringLiteral("DEV0002"));
            press(w, r.button);
        });
        EXPECT_EQ(reg.DoModal(), r.answer) << r.button;
        EXPECT_EQ(script.className, QByteArray("CGprsRegisterDialog"));
        EXPECT_EQ(script.parent, nullptr);
        EXPECT_EQ(reg.m_strDeviceId, r.deviceId) << r.button;
    }

    CDlgGpsInfo position;
    ModalScript positionScript([](QWidget* w) {
        edit(w, CDlgGpsInfo::IDC_LATITUDE)->setText(QStringLiteral("22.7"));
        press(w, "IDOK");
    });
    EXPECT_EQ(position.DoModal(), int(IDOK));
    EXPECT_EQ(positionScript.className, QByteArray("CGpsInfoDialog"));
    EXPECT_EQ(position.m_fLatitude, 22.7f);
}

TEST_F(GprsDialogsTest, WaitingWindowShowsTheJobsProgressAndTakesTheCancel)
{
    installGprsDialogs({});
    waitingjob::Window description;
    description.name = QStringLiteral("GpsQueryProgress");
    description.caption = QStringLiteral("获取GPS信息");
    description.text = QStringLiteral("正在获取GPS信息,请稍候...");
    description.cancelText = QStringLiteral("取消");
    description.steps = 153;

    struct Seen {
        QString title, label, cancel;
        int maximum = 0;
        Qt::WindowModality modality = Qt::NonModal;
        std::vector<int> values;
    } seen;
    QTimer watcher;
    // Run keeps this thread's events going while the job waits, so the timer can look at the
    // window and press its button.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QProgressDialog* window = shownWaitingWindow(description.name);
        if (!window) return;
        seen.title = window->windowTitle();
        seen.label = window->findChild<QLabel*>()->text();
        seen.cancel = window->findChild<QPushButton*>()->text();
        seen.maximum = window->maximum();
        seen.modality = window->windowModality();
        // Notes a value when it differs from the last one seen. The job can count faster than the
        // timer ticks, so values may be skipped and the checks ask just for rising order and a
        // final 5.
        if (seen.values.empty() || seen.values.back() != window->value()) seen.values.push_back(window->value());
        if (window->value() >= 5) window->findChild<QPushButton*>()->click();
    });
    watcher.start(5);
    waitingjob::Progress progress;
    waitingjob::Run(description, progress, [&progress] {
        // Stops short of the 153 steps, so the window is still open to be cancelled.
        for (int step = 1; step <= 5; ++step) progress.step = step;
        // Waits for the cancel; the bound only keeps a broken window from hanging the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!progress.cancel && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    watcher.stop();
    EXPECT_TRUE(progress.cancel);
    EXPECT_EQ(seen.title, description.caption);
    EXPECT_EQ(seen.label, description.text);
    EXPECT_EQ(seen.cancel, description.cancelText);
    EXPECT_EQ(seen.maximum, 153);
    EXPECT_EQ(seen.modality, Qt::ApplicationModal);
    ASSERT_FALSE(seen.values.empty());
    EXPECT_TRUE(std::is_sorted(seen.values.begin(), seen.values.end()));
    EXPECT_EQ(seen.values.back(), 5);
    EXPECT_EQ(shownWaitingWindow(description.name), nullptr);

    // A job that ends by itself closes the window without a cancel.
    waitingjob::Progress quick;
    // The count reaches the maximum here, and that must not be taken for a cancel.
    waitingjob::Run(description, quick, [&quick] { quick.step = 153; });
    EXPECT_FALSE(quick.cancel);
    EXPECT_EQ(shownWaitingWindow(description.name), nullptr);
}
